#!/usr/bin/env bash
# Fails when a DLL holds any of the bench's code: the names of the bench build's switches (as narrow
# or UTF-16 text), or anything of namespace pallwick::bench or the bench's reader and settings (a
# symbol, or the type name a class leaves for its run-time type information even in a stripped file).
#   no_bench_code.sh DLL...
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: no_bench_code.sh DLL..." >&2; exit 2; }
bench='PALLWICK_BENCH_|8pallwick5bench|pallwick::bench::|DelayedReader|BenchSetting'
status=0
for dll in "$@"; do
  if [ ! -s "$dll" ]; then
    echo "$dll: no such file"
    status=1
    continue
  fi
  found=$( { strings -a "$dll"; strings -a -el "$dll"; nm -C "$dll" 2>/dev/null; } | grep -E "$bench" | sort -u)
  if [ -n "$found" ]; then
    echo "$dll holds bench code:"
    head -n 20 <<<"$found" | sed 's/^/    /'
    status=1
  else
    echo "$dll: no bench code"
  fi
done
exit $status

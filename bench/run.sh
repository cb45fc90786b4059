#!/usr/bin/env bash
# Measures Pallwick's listings and collections under Wine, x86 and x64, against the platform's raw
# walk and the FileSystemObject walk, and prints the table with each target's PASS or MISS.
# Builds the DLLs and the bench programs in build/bench-x86 and build/bench-x64, registers the DLLs in
# the prefix build/bench-wineprefix (PALLWICK_WINEPREFIX overrides it) and makes the trees inside it.
# Usage: bench/run.sh [driver options: --runs N, --arch x86|x64, --tree NAME, --pin [CPU], --order N, ...]
#        bench/run.sh actions [options]    (the tree actions against the platform's copy and delete loops,
#                                           bench/tree_actions.py)
#        bench/run.sh [actions] --help    (the driver's options, without building anything)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
driver=$root/bench/driver.py
if [ "${1:-}" = actions ]; then
  driver=$root/bench/tree_actions.py
  shift
fi
case " $* " in
  *" --help "* | *" -h "*) exec python3 "$driver" --help ;;
esac
export PALLWICK_WINEPREFIX=${PALLWICK_WINEPREFIX:-$root/build/bench-wineprefix}
. "$root/scripts/wine-env.sh"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
ensure_prefix
. "$root/scripts/presets.sh"

for arch in x86 x64; do
  echo "== building $arch"
  dir=$(configure_preset "bench-$arch")
  cmake --build "$dir" --target Pallwick raw_walk dispatch_bench list_memory changes_bench watch_bench \
    platform_tree_loop tree_action_bench -j 6 >"$dir/bench-build.log" 2>&1 ||
    { cat "$dir/bench-build.log"; exit 1; }

  dll="$dir/src/automation/Pallwick.dll"
  "$(wine_for "$dll")" regsvr32 /s "$(winepath -w "$dll" 2>/dev/null)"
done

# The driver starts one server for the whole run, instead of one started and stopped around every
# measurement, once the one that served the registrations has gone.
timeout 60 wineserver -w || wineserver -k
python3 "$driver" --builds "$root/build" --out "$root/build/bench-results" "$@"

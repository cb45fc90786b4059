# Sourced by the package tests: a fresh private Wine prefix for one check, the programs of each
# bitness in it, a snapshot of its class registrations, and pass/fail bookkeeping.

# new_prefix DIR win64|win32: boots an empty prefix at DIR and makes it the current one.
new_prefix() {
  rm -rf "$1"
  mkdir -p "$(dirname "$1")"
  export WINEPREFIX=$1 WINEARCH=$2 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY
  wine wineboot --init >/dev/null 2>&1
  settle
}

# Waits until the prefix's server has saved the registry and gone.
settle() { wineserver -w; }

# run32 / run64 PROGRAM ARGS...: a program of that bitness; run64 exists only in a 64-bit prefix.
run32() { wine "$@"; }
run64() { /usr/lib/wine/wine64 "$@"; }

# installer BITS ARGS...: msiexec of that bitness. Wine's msiexec sometimes ends, its work done, in
# the Linux loader's assertion as the process exits ("Inconsistency detected by ld.so: dl-fini.c",
# status 127): that end is the platform's, and the checks after the step judge what it did. Any
# other failure stands.
installer() {
  local bits=$1 rc errors
  shift
  errors=$(mktemp)
  "run$bits" msiexec "$@" 2>"$errors"
  rc=$?
  cat "$errors" >&2
  if [ "$rc" -eq 127 ] && grep -q "Inconsistency detected by ld.so: dl-fini.c" "$errors"; then
    echo "    | msiexec ended in the loader's exit assertion after its work; judged by the checks after it" >&2
    rc=0
  fi
  rm -f "$errors"
  return "$rc"
}

# runs BITS PROGRAM ARGS...: a program of that bitness (64 or 32).
runs() { local bits=$1; shift; "run$bits" "$@"; }
# tools BITS: the folder of that bitness's system tools (regsvr32, cscript, reg, cmd): system32 for
# the prefix's own bitness, syswow64 for 32-bit programs in a 64-bit prefix.
tools() {
  if [ "$1" = 32 ] && [ "$WINEARCH" = win64 ]; then echo 'C:\windows\syswow64'; else echo 'C:\windows\system32'; fi
}

win() { local p=$1; echo "Z:${p//\//\\}"; }
drive_c() { echo "$WINEPREFIX/drive_c"; }

# A tree of three directories and three files at C:\tree, and the hosts of the given bitnesses run
# once: a script host registers its own type library on its first run, which must happen before a
# test takes its first snapshot.
prepare_hosts() {
  mkdir -p "$(drive_c)/tree/a/b" "$(drive_c)/tree/c"
  echo 1 >"$(drive_c)/tree/a/1.txt"; echo 2 >"$(drive_c)/tree/a/b/2.txt"; echo 3 >"$(drive_c)/tree/3.txt"
  echo 'WScript.Echo "ready"' >"$(drive_c)/ready.vbs"
  local bits
  for bits in "$@"; do runs "$bits" "$(tools "$bits")\\cscript.exe" //nologo 'C:\ready.vbs' >/dev/null 2>&1; done
}
# lists BITS: that bitness's script host creates Pallwick.Tricks and lists C:\tree, scans it with
# Pallwick.Scan and watches it with Pallwick.Watch.
lists() {
  local out
  out=$(runs "$1" "$(tools "$1")\\cscript.exe" //nologo "$(win "$here/lists-tree.vbs")" 'C:\tree' 2>&1 | tr -d '\r')
  [ "$out" = "3 directories, 3 files, ErrorNum 0, scanned 3 files, watched True" ] || { echo "    $1-bit host: $out"; return 1; }
}

# Every key and value under HKEY_CLASSES_ROOT of the machine, in both registry views, but the
# installer's own bookkeeping: one line per key and one per value, sorted.
classes() {
  settle
  awk '
    /^\[/ {
      key = $0; sub(/^\[/, "", key); sub(/\] [0-9]+$/, "", key)
      keep = key ~ /^Software\\\\(Wow6432Node\\\\)?Classes(\\\\|$)/ &&
             key !~ /^Software\\\\(Wow6432Node\\\\)?Classes\\\\(Wow6432Node\\\\)?Installer(\\\\|$)/
      if (keep) print key
      next
    }
    keep && /^[@"]/ { print key " | " $0 }
  ' "$WINEPREFIX/system.reg" | LC_ALL=C sort
}

# The lines of $2 that $1 lacks: what happened between two snapshots.
added() { LC_ALL=C comm -13 <(echo "$1") <(echo "$2"); }

passed=0 failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL [$group] $*"; }
# check NAME COMMAND...: passes when the command succeeds.
check() { local name=$1; shift; if "$@"; then pass; else fail "$name"; fi; }
# same NAME EXPECTED ACTUAL: passes when the two texts are equal, else shows the difference.
same() {
  if [ "$2" = "$3" ]; then pass; else
    fail "$1"; diff <(echo "$2") <(echo "$3") | head -n 40 | sed 's/^/    /'
  fi
}
finish() { echo "[$group] $passed passed, $failed failed"; [ "$failed" -eq 0 ]; }

#!/usr/bin/env bash
# Runs one VBScript suite on a scratch drive of its own and checks that nothing the suite's calls do not
# name was created, changed or deleted.
#   run-guarded.sh x86|x64 <suite> [churn]
# The scratch drive is a folder mapped to a free drive letter of the prefix; the suite gets the letter
# ("S:") as its first argument and works with the current directory set to <letter>\work, so relative
# paths resolve there and "" and "\" name the scratch drive's root, never drive C:. Outside work\ the
# drive holds sentinel files, and a second sentinel tree lies on drive C:; both are hashed (names,
# types, sizes, modes, contents) before and after the suite and must not change.
# With "churn", a background loop on the Linux side keeps creating and deleting directories under
# <letter>\work\churn while the suite runs (bounded in time); the suite's second argument says so.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/wine-env.sh"
arch=$1 suite=$2 churn=${3:-}
mkdir -p "$(dirname "$WINEPREFIX")"
( flock 9; ensure_prefix ) 9>"${WINEPREFIX%/}.lock"

# "Q:" stands for a missing drive in the suites.
if [ -e "$WINEPREFIX/dosdevices/q:" ]; then echo "run-guarded.sh: drive Q: is mapped in $WINEPREFIX" >&2; exit 2; fi
letter=
for candidate in s r p o n m; do
  if [ ! -e "$WINEPREFIX/dosdevices/$candidate:" ]; then letter=$candidate; break; fi
done
[ -n "$letter" ] || { echo "run-guarded.sh: no free drive letter in $WINEPREFIX" >&2; exit 2; }

scratch=$(mktemp -d "${WINEPREFIX%/}-guard.XXXXXX")
sentinel_c=$WINEPREFIX/drive_c/pallwick-sentinel-$$
churner=
cleanup() {
  [ -n "$churner" ] && kill "$churner" 2>/dev/null && wait "$churner" 2>/dev/null
  rm -f "$WINEPREFIX/dosdevices/$letter:"
  chmod -R u+w "$scratch" "$sentinel_c" 2>/dev/null
  rm -rf "$scratch" "$sentinel_c"
}
trap cleanup EXIT

# Sentinels: ordinary, read-only, empty and nested files beside the work folder and on drive C:.
make_sentinels() {
  mkdir -p "$1/keepdir/inner"
  printf 'root sentinel\n' > "$1/keep.txt"
  printf 'inner\n' > "$1/keepdir/inner/deep.txt"
  : > "$1/keepdir/empty.txt"
  printf 'read-only\n' > "$1/keepdir/ro.txt"
  chmod a-w "$1/keepdir/ro.txt"
}
drive=$scratch/drive
make_sentinels "$drive"
make_sentinels "$sentinel_c"
mkdir -p "$drive/work"
ln -s "$drive" "$WINEPREFIX/dosdevices/$letter:"

# Everything under a folder except work\: one line per entry, then each file's content hash.
fingerprint() {
  (cd "$1" && find . -path ./work -prune -o -printf '%p %y %s %m\n' | LC_ALL=C sort &&
     find . -path ./work -prune -o -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
}
before=$(fingerprint "$drive"; fingerprint "$sentinel_c")

if [ "$churn" = churn ]; then
  # Directories appear and vanish under the walks: a few levels, created and removed in turn.
  ( end=$((SECONDS + 90)); i=0
    while [ $SECONDS -lt $end ]; do
      mkdir -p "$drive/work/churn/c$((i % 7))/d$((i % 3))/e$i" 2>/dev/null
      rm -rf "$drive/work/churn/c$(((i + 3) % 7))" 2>/dev/null
      i=$((i + 1))
    done ) &
  churner=$!
fi

"$here/run-script.sh" "$arch" suite "$suite" "${letter^^}:" $churn
status=$?

after=$(fingerprint "$drive"; fingerprint "$sentinel_c")
if [ "$before" != "$after" ]; then
  echo "run-guarded.sh: the sentinels changed:" >&2
  diff <(echo "$before") <(echo "$after") >&2
  status=1
fi
exit "$status"

#!/usr/bin/env bash
# The release packages' tests: makes the packages with scripts/package.sh (this version, a lower one
# for the upgrade and this one again for the same-version reinstall), then checks them under Wine, each
# group in a fresh private prefix under build/package-test, the groups side by side:
#   msi-x64 (64-bit prefix), msi-x86 (32-bit prefix), upgrade (64-bit), archive-win64 and
#   archive-win32.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$root/build/package-test
version=$(head -n 1 "$root/VERSION")
lower=0.${version#*.}; [ "${version%%.*}" = 0 ] && { echo "run.sh: needs a version of 1.0.0 or above" >&2; exit 2; }
rm -rf "$work"
mkdir -p "$work"

for build in "dist:$version" "dist-lower:$lower" "dist-again:$version"; do
  bash "$root/scripts/package.sh" --version "${build#*:}" --out "$work/${build%%:*}" >"$work/package-${build%%:*}.log" 2>&1 ||
    { cat "$work/package-${build%%:*}.log"; exit 1; }
done

groups=(msi-x64 msi-x86 upgrade archive-win64 archive-win32)
declare -A command=(
  [msi-x64]="$here/msi.sh x64 $work/dist $work"
  [msi-x86]="$here/msi.sh x86 $work/dist $work"
  [upgrade]="$here/upgrade.sh $work/dist $work/dist-lower $work/dist-again $work"
  [archive-win64]="$here/archive.sh win64 $work/dist $work"
  [archive-win32]="$here/archive.sh win32 $work/dist $work")
declare -A pid
for group in "${groups[@]}"; do
  bash ${command[$group]} >"$work/$group.log" 2>&1 &
  pid[$group]=$!
done
status=0
for group in "${groups[@]}"; do
  wait "${pid[$group]}" || status=1
  cat "$work/$group.log"
done
exit $status

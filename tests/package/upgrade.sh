#!/usr/bin/env bash
# Upgrades and repair of the x64 package in a fresh 64-bit prefix: a package of a higher version
# replaces an installed lower one, a lower one is refused over it, a repair brings back deleted DLLs and
# so does installing a rebuilt package of the same version, and uninstalling then leaves no key.
#   upgrade.sh DIST OLD_DIST AGAIN_DIST WORK
# OLD_DIST holds packages made with a lower version, AGAIN_DIST packages made again with this one.
# Wine's msiexec has no /f for a package ("product code treatment not implemented"), so the repair is
# its equivalent, REINSTALL=ALL with the reinstall mode of /fa.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/prefix.sh"
dist=$1 old_dist=$2 again_dist=$3 work=$4 group=upgrade
version=$(head -n 1 "$here/../../VERSION")
new_msi=$(win "$dist/Pallwick-$version-x64.msi")
old_file=$(ls "$old_dist"/Pallwick-*-x64.msi)
old_msi=$(win "$old_file")
old_version=$(basename "$old_file" -x64.msi); old_version=${old_version#Pallwick-}

again_msi=$(win "$again_dist/Pallwick-$version-x64.msi")
new_prefix "$work/prefix-upgrade" win64
trap 'wineserver -k 2>/dev/null' EXIT
msiexec() { run64 msiexec "$@"; }
dlls=("$(drive_c)/Program Files/Pallwick/Pallwick.dll" "$(drive_c)/Program Files (x86)/Pallwick/Pallwick.dll")
prepare_hosts 64
# The versions of Pallwick the machine lists as installed, one a line.
products() {
  settle
  awk '/^\[/ { uninstall = $0 ~ /\\\\Uninstall\\\\/; name = 0; next }
       uninstall && /^"DisplayName"="Pallwick"$/ { name = 1 }
       uninstall && /^"DisplayVersion"=/ { v = $0; sub(/^"DisplayVersion"="/, "", v); sub(/"$/, "", v); version = v }
       /^$/ { if (name) print version; name = 0 }' "$WINEPREFIX/system.reg" | sort
}

before=$(classes)
check "install $old_version" msiexec /i "$old_msi" /qn
same "$old_version is installed" "$old_version" "$(products)"
check "install $version over $old_version" msiexec /i "$new_msi" /qn
same "$version replaced $old_version" "$version" "$(products)"
check "both DLLs are there after the upgrade" test -f "${dlls[0]}" -a -f "${dlls[1]}"
check "the upgraded installation lists a tree" lists 64
check "installing $old_version over $version is refused" bash -c "! /usr/lib/wine/wine64 msiexec /i '$old_msi' /qn"
same "$version stays installed" "$version" "$(products)"

rm -f "${dlls[@]}"
check "a repair" msiexec /i "$new_msi" REINSTALL=ALL REINSTALLMODE=amus /qn
check "the repair brings back both DLLs" test -f "${dlls[0]}" -a -f "${dlls[1]}"
check "the repaired installation lists a tree" lists 64
rm -f "${dlls[@]}"
check "install a rebuilt package of $version" msiexec /i "$again_msi" /qn
check "the rebuilt package brings back both DLLs" test -f "${dlls[0]}" -a -f "${dlls[1]}"
same "the rebuilt package replaced the installed one" "$version" "$(products)"
check "the reinstalled installation lists a tree" lists 64

check "uninstall $version" msiexec /x "$again_msi" /qn
same "no version of Pallwick is left" "" "$(products)"
same "no key is left" "$before" "$(classes)"
finish

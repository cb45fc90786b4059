#!/usr/bin/env bash
# Upgrades and repair of the x64 package in a fresh 64-bit prefix: an upgrade that fails half-way
# leaves the lower version installed and working, a package of a higher version replaces an installed
# lower one, a lower one is refused over it, a repair brings back deleted DLLs,
# and uninstalling then leaves no key. (A package made again from the same commit is the same file:
# the reproducibility group compares them.)
#   upgrade.sh DIST OLD_DIST WORK
# OLD_DIST holds packages made with a lower version.
# Wine's msiexec has no /f for a package ("product code treatment not implemented"), so the repair is
# its equivalent, REINSTALL=ALL with the reinstall mode of /fomus.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/prefix.sh"
dist=$1 old_dist=$2 work=$3 group=upgrade
version=$(head -n 1 "$here/../../VERSION")
new_msi=$(win "$dist/Pallwick-$version-x64.msi")
old_file=$(ls "$old_dist"/Pallwick-*-x64.msi)
old_msi=$(win "$old_file")
old_version=$(basename "$old_file" -x64.msi); old_version=${old_version#Pallwick-}

new_prefix "$work/prefix-upgrade" win64
trap 'wineserver -k 2>/dev/null' EXIT
msiexec() { installer 64 "$@"; }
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

# An upgrade that fails inside its transaction: a copy of the new package with an error action (type 19,
# which stops the installation) where its files would be installed. (Wine's msiexec copies files at
# InstallFiles itself, not at InstallExecute as Windows does, and its rollback then deletes them, so the
# error comes just before.)
failing=$work/$group-failing.msi
cp "$dist/Pallwick-$version-x64.msi" "$failing"
at=$(msiinfo export "$failing" InstallExecuteSequence | tr -d '\r' | awk -F'\t' '$1 == "InstallFiles" { print $3 - 1 }')
msibuild "$failing" -q "INSERT INTO \`CustomAction\` (\`Action\`, \`Type\`, \`Target\`) VALUES ('FailOnPurpose', 19, 'failing on purpose')" \
  -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('FailOnPurpose', $at)"
check "an upgrade to $version that fails inside its transaction fails" bash -c "! /usr/lib/wine/wine64 msiexec /i '$(win "$failing")' /qn"
same "$old_version stays installed after the failed upgrade" "$old_version" "$(products)"
check "both DLLs are there after the failed upgrade" test -f "${dlls[0]}" -a -f "${dlls[1]}"
check "the installation lists a tree after the failed upgrade" lists 64
check "install $version over $old_version" msiexec /i "$new_msi" /qn
same "$version replaced $old_version" "$version" "$(products)"
check "both DLLs are there after the upgrade" test -f "${dlls[0]}" -a -f "${dlls[1]}"
check "the upgraded installation lists a tree" lists 64
check "installing $old_version over $version is refused" bash -c "! /usr/lib/wine/wine64 msiexec /i '$old_msi' /qn"
same "$version stays installed" "$version" "$(products)"

# A repair with the registry's modes (m, u) writes the registration back as well as the files.
installed=$(classes)
rm -f "${dlls[@]}"
run64 reg delete 'HKCR\Pallwick.Tricks' /f >/dev/null
run64 reg delete 'HKCR\CLSID\{5531EA0A-A66C-11D1-978E-00400530F526}' /f >/dev/null
check "a repair" msiexec /i "$new_msi" REINSTALL=ALL REINSTALLMODE=omus /qn
check "the repair brings back both DLLs" test -f "${dlls[0]}" -a -f "${dlls[1]}"
same "the repair brings back the registration" "$installed" "$(classes)"
check "the repaired installation lists a tree" lists 64

check "uninstall $version" msiexec /x "$new_msi" /qn
same "no version of Pallwick is left" "" "$(products)"
same "no key is left" "$before" "$(classes)"
finish

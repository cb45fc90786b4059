#!/usr/bin/env bash
# The MSI of one architecture in a fresh prefix of that bitness: installs silently, both (or the one)
# script hosts create Pallwick.Tricks and list a tree, the registry holds exactly what regsvr32 of the
# same files writes, uninstalling leaves no file and no key, and a registration of the collection
# interface that another library made before is neither overwritten nor removed.
#   msi.sh x64|x86 DIST WORK
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/prefix.sh"
arch=$1 dist=$2 work=$3 group=msi-$1
version=$(head -n 1 "$here/../../VERSION")
msi=$(win "$dist/Pallwick-$version-$arch.msi")

if [ "$arch" = x64 ]; then
  new_prefix "$work/prefix-msi-x64" win64
  bits=(64 32)
  declare -A folder=([64]="Program Files" [32]="Program Files (x86)") build=([64]=x64 [32]=x86)
  msiexec() { run64 msiexec "$@"; }
else
  new_prefix "$work/prefix-msi-x86" win32
  bits=(32)
  declare -A folder=([32]="Program Files") build=([32]=x86)
  msiexec() { run32 msiexec "$@"; }
fi
trap 'wineserver -k 2>/dev/null' EXIT
installed_dll() { echo "$(drive_c)/${folder[$1]}/Pallwick/Pallwick.dll"; }
prepare_hosts "${bits[@]}"
no_files() { local b; for b in "${bits[@]}"; do [ ! -e "$(dirname "$(installed_dll "$b")")" ] || return 1; done; }

before=$(classes)
check "msiexec /i $arch.msi /qn" msiexec /i "$msi" /qn
installed=$(classes)
for b in "${bits[@]}"; do
  check "the $b-bit DLL is installed in ${folder[$b]}" cp "$(installed_dll "$b")" "$work/installed-$arch-$b.dll"
  check "the $b-bit script host lists a tree" lists "$b"
done
check "msiexec /x $arch.msi /qn" msiexec /x "$msi" /qn
same "uninstalling leaves no key" "$before" "$(classes)"
check "uninstalling leaves no file" no_files

# The same files, put back where the package put them, registered by regsvr32 of each build's bitness.
for b in "${bits[@]}"; do
  mkdir -p "$(dirname "$(installed_dll "$b")")"
  cp "$work/installed-$arch-$b.dll" "$(installed_dll "$b")"
  check "regsvr32 of the ${build[$b]} build" runs "$b" "$(tools "$b")\\regsvr32.exe" /s "C:\\${folder[$b]}\\Pallwick\\Pallwick.dll"
done
registered=$(classes)
same "the package writes exactly the keys and values regsvr32 writes" \
  "$(added "$before" "$registered")" "$(added "$before" "$installed")"
for b in "${bits[@]}"; do
  check "regsvr32 /u of the ${build[$b]} build" runs "$b" "$(tools "$b")\\regsvr32.exe" /u /s "C:\\${folder[$b]}\\Pallwick\\Pallwick.dll"
  rm -rf "$(dirname "$(installed_dll "$b")")"
done
same "regsvr32 /u removes what regsvr32 wrote" "$before" "$(classes)"

# Another library's registration of the collection interface, in every view, before the install.
collection='HKCR\Interface\{A4C46780-499F-101B-BB78-00AA00383CBB}'
for b in "${bits[@]}"; do
  runs "$b" "$(tools "$b")\\reg.exe" add "$collection" /ve /d Collection /f >/dev/null
  runs "$b" "$(tools "$b")\\reg.exe" add "$collection\\TypeLib" /ve /d '{0F0E0D0C-0B0A-0908-0706-050403020100}' /f >/dev/null
done
foreign=$(classes)
check "msiexec /i over a foreign collection interface" msiexec /i "$msi" /qn
same "installing leaves the foreign collection interface as it was" \
  "$(grep -i A4C46780 <<<"$foreign")" "$(classes | grep -i A4C46780)"
for b in "${bits[@]}"; do check "the $b-bit script host lists a tree beside it" lists "$b"; done
check "msiexec /x with a foreign collection interface" msiexec /x "$msi" /qn
same "uninstalling leaves the foreign collection interface and nothing else" "$foreign" "$(classes)"

if [ "$arch" = x64 ]; then
  check "the x86 package refuses 64-bit Windows" bash -c "! /usr/lib/wine/wine64 msiexec /i '$(win "$dist/Pallwick-$version-x86.msi")' /qn"
  same "the refused package wrote nothing" "$foreign" "$(classes)"
fi
finish

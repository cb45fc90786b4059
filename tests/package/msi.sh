#!/usr/bin/env bash
# The MSI of one architecture in a fresh prefix of that bitness: installs silently, both (or the one)
# script hosts create Pallwick.Tricks and list a tree, the package records each DLL's version and
# language as the DLL's own version resource gives them, Programs and Features shows the help links of
# installer/support-links.wxi, the registry holds exactly what regsvr32 of the
# same files writes but the shared collection interface, which the package does not write,
# uninstalling leaves no file and no key, and another library's registration of the collection
# interface, made before our install or after it, is exactly as that library wrote it once we are gone.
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
  declare -A file_id=([64]=PallwickDll64 [32]=PallwickDll32)
  msiexec() { installer 64 "$@"; }
else
  new_prefix "$work/prefix-msi-x86" win32
  bits=(32)
  declare -A folder=([32]="Program Files") build=([32]=x86)
  declare -A file_id=([32]=PallwickDll32)
  msiexec() { installer 32 "$@"; }
fi
trap 'wineserver -k 2>/dev/null' EXIT
installed_dll() { echo "$(drive_c)/${folder[$1]}/Pallwick/Pallwick.dll"; }
prepare_hosts "${bits[@]}"
no_files() { local b; for b in "${bits[@]}"; do [ ! -e "$(dirname "$(installed_dll "$b")")" ] || return 1; done; }

before=$(classes)
check "msiexec /i $arch.msi /qn" msiexec /i "$msi" /qn
installed=$(classes)
same "Programs and Features offers no Change" 1 "$(msiinfo export "$dist/Pallwick-$version-$arch.msi" Property | tr -d '\r' | sed -n 's/^ARPNOMODIFY\t//p')"
# The package's File table: version and language of a file, by its identifier.
file_row() { msiinfo export "$dist/Pallwick-$version-$arch.msi" File | tr -d '\r' | awk -F'\t' -v id="$1" '$1 == id { print $5, $6 }'; }
for b in "${bits[@]}"; do
  check "the $b-bit DLL is installed in ${folder[$b]}" cp "$(installed_dll "$b")" "$work/installed-$arch-$b.dll"
  check "the $b-bit script host lists a tree" lists "$b"
  file_version=$(runs "$b" "$(tools "$b")\\cscript.exe" //nologo "$(win "$here/file-version.vbs")" \
    "C:\\${folder[$b]}\\Pallwick\\Pallwick.dll" 2>&1 | tr -d '\r')
  same "the installed $b-bit DLL's version is the release's" "$version.0" "$file_version"
  same "the package records the $b-bit DLL's version and language (English, United States)" "$file_version 1033" \
    "$(file_row "${file_id[$b]}")"
done
# The value NAME of Pallwick's entry in Programs and Features.
uninstall_value() {
  settle
  awk -v name="\"$1\"=" '/^\[/ { entry = $0 ~ /\\\\Uninstall\\\\/; ours = 0; value = ""; next }
       entry && /^"DisplayName"="Pallwick"$/ { ours = 1 }
       entry && index($0, name) == 1 { value = substr($0, length(name) + 1) }
       /^$/ { if (ours) print value; ours = 0 }' "$WINEPREFIX/system.reg"
}
links=$here/../../installer/support-links.wxi
for link in "ARPHELPLINK HelpLink" "ARPURLINFOABOUT URLInfoAbout"; do
  read -r property registry_name <<<"$link"
  same "Programs and Features shows $registry_name from installer/support-links.wxi" \
    "\"$(sed -n "s/.*Property Id=\"$property\" Value=\"\([^\"]*\)\".*/\1/p" "$links")\"" "$(uninstall_value "$registry_name")"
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
collection='A4C46780-499F-101B-BB78-00AA00383CBB'
same "the package writes exactly the keys and values regsvr32 writes, but the collection interface" \
  "$(added "$before" "$registered" | grep -v "$collection")" "$(added "$before" "$installed")"
check "regsvr32 writes the collection interface where it is free" grep -q "$collection" <<<"$(added "$before" "$registered")"
for b in "${bits[@]}"; do
  check "regsvr32 /u of the ${build[$b]} build" runs "$b" "$(tools "$b")\\regsvr32.exe" /u /s "C:\\${folder[$b]}\\Pallwick\\Pallwick.dll"
  rm -rf "$(dirname "$(installed_dll "$b")")"
done
same "regsvr32 /u removes what regsvr32 wrote" "$before" "$(classes)"

# Another library's registration of the collection interface, in every view: all the values a
# registration of it may hold, with data of its own.
interface="HKCR\\Interface\\{$collection}"
register_foreign() {
  local b
  for b in "${bits[@]}"; do
    runs "$b" "$(tools "$b")\\reg.exe" add "$interface" /ve /d _Collection /f >/dev/null
    runs "$b" "$(tools "$b")\\reg.exe" add "$interface\\ProxyStubClsid32" /ve /d '{00020420-0000-0000-C000-000000000046}' /f >/dev/null
    runs "$b" "$(tools "$b")\\reg.exe" add "$interface\\TypeLib" /ve /d '{0F0E0D0C-0B0A-0908-0706-050403020100}' /f >/dev/null
    runs "$b" "$(tools "$b")\\reg.exe" add "$interface\\TypeLib" /v Version /d 6.0 /f >/dev/null
  done
}
unregister_foreign() { local b; for b in "${bits[@]}"; do runs "$b" "$(tools "$b")\\reg.exe" delete "$interface" /f >/dev/null; done; }

# The other library first, then ours.
register_foreign
foreign=$(classes)
check "msiexec /i over a foreign collection interface" msiexec /i "$msi" /qn
same "installing leaves the foreign collection interface as it was" \
  "$(grep -i "$collection" <<<"$foreign")" "$(classes | grep -i "$collection")"
for b in "${bits[@]}"; do check "the $b-bit script host lists a tree beside it" lists "$b"; done
check "msiexec /x with a foreign collection interface" msiexec /x "$msi" /qn
same "uninstalling leaves the foreign collection interface and nothing else" "$foreign" "$(classes)"

# Ours first, then the other library, then our uninstall.
unregister_foreign
same "the foreign collection interface is gone" "$before" "$(classes)"
check "msiexec /i $arch.msi /qn again" msiexec /i "$msi" /qn
register_foreign
foreign_after=$(classes | grep -i "$collection")
check "msiexec /x after another library registered the collection interface" msiexec /x "$msi" /qn
same "uninstalling leaves the later foreign collection interface as it was written" \
  "$foreign_after" "$(classes | grep -i "$collection")"
same "uninstalling leaves nothing of ours" "$foreign" "$(classes)"

if [ "$arch" = x64 ]; then
  check "the x86 package refuses 64-bit Windows" bash -c "! /usr/lib/wine/wine64 msiexec /i '$(win "$dist/Pallwick-$version-x86.msi")' /qn"
  same "the refused package wrote nothing" "$foreign" "$(classes)"
fi
finish

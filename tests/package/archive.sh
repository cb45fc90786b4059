#!/usr/bin/env bash
# The release archive in a fresh prefix.
#   archive.sh win64|win32 DIST WORK
# 64-bit: the shipped DLLs carry no bench code and no debug information but a link to their debug
# files; register.cmd from a 64-bit prompt registers both builds, each in its own view, the end-to-end
# script suites pass against them, and unregister.cmd from a 32-bit prompt (which reaches the 64-bit
# regsvr32 through Sysnative) removes every key again.
# 32-bit: register.cmd registers the x86 build alone, and unregister.cmd removes it.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/prefix.sh"
kind=$1 dist=$2 work=$3 group=archive-$1
version=$(head -n 1 "$here/../../VERSION")
e2e=$here/../e2e

new_prefix "$work/prefix-archive-$kind" "$kind"
trap 'wineserver -k 2>/dev/null' EXIT
(cd "$(drive_c)" && cmake -E tar xf "$dist/Pallwick-$version.zip")
folder=$(drive_c)/Pallwick-$version
if [ "$kind" = win64 ]; then bits=(64 32); else bits=(32); fi
declare -A build=([64]=x64 [32]=x86)

# prompt BITS SCRIPT: runs one of the archive's scripts from a command prompt of that bitness.
prompt() {
  (cd "$folder" && runs "$1" "$(tools "$1")\\cmd.exe" /c "C:\\Pallwick-$version\\$2") >"$work/$group-$2.log" 2>&1
  local status=$?
  tr -d '\r' <"$work/$group-$2.log" | sed 's/^/    | /'
  return $status
}
# registered_in BITS: the archive's DLL of that bitness is the registered server in that view.
registered_in() {
  local view=''
  [ "$1" = 32 ] && [ "$kind" = win64 ] && view='Wow6432Node\\'
  grep -qiF "Software\\\\Classes\\\\${view}CLSID\\\\{5531EA0A-A66C-11D1-978E-00400530F526}\\\\InprocServer32 | @=\"C:\\\\Pallwick-$version\\\\${build[$1]}\\\\Pallwick.dll\"" <<<"$(classes)"
}

if [ "$kind" = win64 ]; then
  for file in Pallwick.tlb register.cmd unregister.cmd docs/install.md examples/tree-report.vbs; do
    check "the archive holds $file" test -f "$folder/$file"
  done
  declare -A triple=([x86]=i686-w64-mingw32 [x64]=x86_64-w64-mingw32)
  for arch in x86 x64; do
    dll=$folder/$arch/Pallwick.dll
    check "the $arch DLL holds no bench code" bash "$here/no_bench_code.sh" "$dll"
    check "the $arch DLL has no debug sections" bash -c "! '${triple[$arch]}-objdump' -h '$dll' | grep -q ' \.debug_'"
    "${triple[$arch]}-objcopy" --dump-section .gnu_debuglink="$work/$arch.debuglink" "$dll" "$work/$arch.unused"
    check "the $arch DLL links its debug file" test "$(head -c 14 "$work/$arch.debuglink")" = Pallwick.debug
    check "the $arch debug file holds the debug information" \
      bash -c "'${triple[$arch]}-objdump' -h '$folder/$arch/Pallwick.debug' | grep -q ' \.debug_info'"
  done
fi

prepare_hosts "${bits[@]}"
before=$(classes)
check "register.cmd from a ${bits[0]}-bit prompt" prompt "${bits[0]}" register.cmd
for b in "${bits[@]}"; do
  check "register.cmd registered the ${build[$b]} DLL in its own view" registered_in "$b"
  check "the $b-bit script host lists a tree" lists "$b"
done

if [ "$kind" = win64 ]; then
  # The end-to-end script suites against the shipped DLLs, through the test drivers, in this prefix.
  for arch in x64 x86; do
    for suite in vbs/surface.vbs vbs/listing.vbs vbs/items.vbs js/tricks.js; do
      log=$work/$group-$arch-$(basename "$suite").log
      check "$suite against the shipped $arch DLL" \
        env PALLWICK_WINEPREFIX="$WINEPREFIX" "$e2e/run-script.sh" "$arch" suite "$e2e/$suite" >"$log" 2>&1 ||
        tail -n 20 "$log"
    done
  done
fi

check "unregister.cmd from a 32-bit prompt" prompt 32 unregister.cmd
same "unregister.cmd removes every key register.cmd wrote" "$before" "$(classes)"
finish

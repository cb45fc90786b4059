#!/usr/bin/env bash
# The release archive in a fresh 64-bit prefix: the shipped DLLs carry no debug information but a
# link to their debug files; register.cmd through the platform's cmd registers both builds, the
# end-to-end script suites pass against them, and unregister.cmd (from a 32-bit prompt, which reaches
# the 64-bit regsvr32 through Sysnative) removes every key again.
#   archive.sh DIST WORK
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/prefix.sh"
dist=$1 work=$2 group=archive
version=$(head -n 1 "$here/../../VERSION")
e2e=$here/../e2e

new_prefix "$work/prefix-archive" win64
trap 'wineserver -k 2>/dev/null' EXIT
(cd "$(drive_c)" && cmake -E tar xf "$dist/Pallwick-$version.zip")
folder=$(drive_c)/Pallwick-$version
for file in Pallwick.tlb register.cmd unregister.cmd docs/install.md examples/tree-report.vbs; do
  check "the archive holds $file" test -f "$folder/$file"
done

declare -A objdump=([x86]=i686-w64-mingw32-objdump [x64]=x86_64-w64-mingw32-objdump)
for arch in x86 x64; do
  sections=$("${objdump[$arch]}" -h "$folder/$arch/Pallwick.dll")
  check "the $arch DLL has no debug sections" bash -c "! grep -q ' \.debug_' <<<'$sections'"
  check "the $arch DLL links its debug file" test "$("${objdump[$arch]}" -s -j .gnu_debuglink "$folder/$arch/Pallwick.dll" |
    sed -n 's/^ [0-9a-f]* \([0-9a-f ]*\).*/\1/p' | tr -d ' \n' | xxd -r -p | tr -d '\0' | head -c 14)" = Pallwick.debug
  check "the $arch debug file holds the debug information" \
    bash -c "'${objdump[$arch]}' -h '$folder/$arch/Pallwick.debug' | grep -q ' \.debug_info'"
done

for b in 64 32; do
  runs=run$b; cscript='C:\windows\system32\cscript.exe'; [ $b = 32 ] && cscript="$(tools32)\\cscript.exe"
  $runs "$cscript" //nologo "$(win "$here/lists-tree.vbs")" 'C:\' >/dev/null 2>&1  # registers the host's own library
done
before=$(classes)
# prompt BITS SCRIPT: runs one of the archive's scripts from a command prompt of that bitness.
prompt() {
  (cd "$folder" && run$1 cmd /c "C:\\Pallwick-$version\\$2") >"$work/archive-$2.log" 2>&1
  local status=$?
  tr -d '\r' <"$work/archive-$2.log" | sed 's/^/    | /'
  return $status
}
check "register.cmd from a 64-bit prompt" prompt 64 register.cmd
registered=$(classes)
for arch in x64 x86; do
  view=""; [ $arch = x86 ] && view='Wow6432Node\\'
  check "register.cmd registered the $arch DLL in its own view" \
    grep -qiF "Software\\\\Classes\\\\${view}CLSID\\\\{5531EA0A-A66C-11D1-978E-00400530F526}\\\\InprocServer32 | @=\"C:\\\\Pallwick-$version\\\\$arch\\\\Pallwick.dll\"" <<<"$registered"
done

# The end-to-end script suites against the shipped DLLs, through the test drivers, in this prefix.
for arch in x64 x86; do
  for suite in vbs/surface.vbs vbs/listing.vbs vbs/items.vbs js/tricks.js; do
    check "$suite against the shipped $arch DLL" \
      env PALLWICK_WINEPREFIX="$WINEPREFIX" "$e2e/run-script.sh" "$arch" suite "$e2e/$suite" >"$work/archive-$arch-$(basename "$suite").log" 2>&1 ||
      tail -n 20 "$work/archive-$arch-$(basename "$suite").log"
  done
done

check "unregister.cmd from a 32-bit prompt" prompt 32 unregister.cmd
same "unregister.cmd removes every key register.cmd wrote" "$before" "$(classes)"
finish

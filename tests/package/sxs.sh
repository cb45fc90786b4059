#!/usr/bin/env bash
# Registration-free use of one build from the release archive, in a fresh 64-bit prefix where
# Pallwick is not registered:
#   sxs.sh x64|x86 DIST WORK
# The archive's assembly manifest and the application manifests keep to the documented schema, name
# the DLL's own architecture and an assembly that is there, whose name is not the DLL's (Windows probes
# the application's folder for NAME.dll first, and would look no further than that DLL's resources); a compiled client with an application
# manifest (beside it or embedded) creates Pallwick.Tricks by class identifier and by programmatic
# identifier, loads the type library by its identifier and lists a tree; a copy of the script host with
# a manifest runs a script suite; and without a manifest nothing can be created.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/prefix.sh"
arch=$1 dist=$2 work=$3 group=sxs-$1
version=$(head -n 1 "$here/../../VERSION")
schema=$here/side-by-side/assembly.xsd
assembly=Pallwick.Automation
declare -A bits_of=([x64]=64 [x86]=32) machine_of=([x64]=amd64 [x86]=x86) triple_of=([x64]=x86_64-w64-mingw32 [x86]=i686-w64-mingw32)
bits=${bits_of[$arch]} triple=${triple_of[$arch]}
scratch=$work/$group
rm -rf "$scratch"; mkdir -p "$scratch"

# The application manifest of PROGRAM that depends on the Pallwick assembly of ARCHITECTURE.
app_manifest() {  # program architecture
  cat <<XML
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <assemblyIdentity type="win32" name="$1" version="1.0.0.0" processorArchitecture="$2"/>
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="$assembly" version="$version.0" processorArchitecture="$2"/>
    </dependentAssembly>
  </dependency>
</assembly>
XML
}
valid() { xmllint --noout --schema "$schema" "$@" >"$scratch/schema.log" 2>&1 || { sed 's/^/    /' "$scratch/schema.log"; return 1; }; }
invalid() { ! xmllint --noout --schema "$schema" "$@" >/dev/null 2>&1; }
identity() {  # manifest: the assembly identity it declares, as "name version architecture"
  xmllint --xpath 'string(concat(/*[local-name()="assembly"]/*[local-name()="assemblyIdentity"]/@name, " ",
    /*[local-name()="assembly"]/*[local-name()="assemblyIdentity"]/@version, " ",
    /*[local-name()="assembly"]/*[local-name()="assemblyIdentity"]/@processorArchitecture))' "$1"
}
dependency() {  # manifest: the identity of the assembly it depends on
  xmllint --xpath 'string(concat(//*[local-name()="dependentAssembly"]/*[local-name()="assemblyIdentity"]/@name, " ",
    //*[local-name()="dependentAssembly"]/*[local-name()="assemblyIdentity"]/@version, " ",
    //*[local-name()="dependentAssembly"]/*[local-name()="assemblyIdentity"]/@processorArchitecture))' "$1"
}
# The processor architecture of a PE file, in the manifests' words.
pe_architecture() {
  case $("$triple-objdump" -f "$1" | sed -n 's/.*file format //p') in
    pei-x86-64) echo amd64 ;; pei-i386) echo x86 ;; *) echo unknown ;;
  esac
}

new_prefix "$work/prefix-$group" win64
trap 'wineserver -k 2>/dev/null' EXIT
app=$(drive_c)/app
mkdir -p "$app"
(cd "$scratch" && cmake -E tar xf "$dist/Pallwick-$version.zip")
build=$scratch/Pallwick-$version/$arch
cp "$build/Pallwick.dll" "$build/$assembly.manifest" "$app/"

# The manifests against the schema and against the files they describe.
app_manifest Pallwick.Client "${machine_of[$arch]}" >"$app/client.exe.manifest"
check "the archive's $arch assembly manifest keeps to the schema" valid "$app/$assembly.manifest"
check "the application manifest keeps to the schema" valid "$app/client.exe.manifest"
same "the assembly manifest names the DLL's architecture" "$(pe_architecture "$app/Pallwick.dll")" \
  "$(identity "$app/$assembly.manifest" | cut -d' ' -f3)"
same "the application depends on the assembly beside it" "$(identity "$app/$assembly.manifest")" \
  "$(dependency "$app/client.exe.manifest")"
same "the assembly's name and version are the release's" "$assembly $version.0" "$(identity "$app/$assembly.manifest" | cut -d' ' -f1,2)"
# Windows probes the folder for the assembly as NAME.dll, NAME.manifest, NAME\NAME.dll, NAME\NAME.manifest
# and stops at the first that exists.
same "the archive's $arch folder answers the assembly's first probe with its manifest" "$assembly.manifest" \
  "$(cd "$build" && ls | grep -ixE "$(sed 's/\./\\./g' <<<"$assembly")\.(dll|manifest)" | head -n 1)"
same "the assembly manifest's file is the DLL beside it" Pallwick.dll \
  "$(xmllint --xpath 'string(//*[local-name()="file"]/@name)' "$app/$assembly.manifest")"
# What the platform here would accept but Windows refuses.
for fault in 's/processorArchitecture="[^"]*"/processorArchitecture="x64"/' \
             "s/version=\"$version.0\"/version=\"$version\"/" \
             's/ helpdir=""//' 's/clsid="{\([^}]*\)}"/clsid="\1"/'; do
  sed "$fault" "$app/$assembly.manifest" >"$scratch/faulty.manifest"
  check "the schema refuses the manifest changed by $fault" invalid "$scratch/faulty.manifest"
done
if [ "$arch" = x64 ]; then
  # The manifests docs/install.md shows.
  awk '/^ *```xml$/ { n++; indent = index($0, "`") - 1; out = sprintf("'"$scratch"'/doc-%d.manifest", n); next }
       /^ *```$/ { out = "" }
       out { print substr($0, indent + 1) > out }' "$here/../../docs/install.md"
  check "docs/install.md shows manifests" test -f "$scratch/doc-1.manifest"
  for doc in "$scratch"/doc-*.manifest; do
    check "the manifest $(basename "$doc") of docs/install.md keeps to the schema" valid "$doc"
    same "the manifest $(basename "$doc") of docs/install.md depends on the assembly" "$(identity "$app/$assembly.manifest")" \
      "$(dependency "$doc")"
  done
fi

# A client built plainly, for its manifest beside it, and one with the manifest embedded.
"$triple-g++-win32" -O1 -static -municode -o "$app/client.exe" "$here/side-by-side/client.cpp" -lole32 -loleaut32 -luuid
app_manifest Pallwick.EmbeddingClient "${machine_of[$arch]}" >"$scratch/embedded.manifest"
echo "1 24 \"$scratch/embedded.manifest\"" >"$scratch/embedded.rc"
"$triple-windres" "$scratch/embedded.rc" -O coff -o "$scratch/embedded.o"
"$triple-g++-win32" -O1 -static -municode -o "$app/embedding-client.exe" "$here/side-by-side/client.cpp" "$scratch/embedded.o" \
  -lole32 -loleaut32 -luuid
prepare_hosts "$bits"
before=$(classes)
client() {  # expected program mode
  local out
  out=$(runs "$bits" "C:\\app\\$2" "$3" 'C:\tree' 2>&1 | tr -d '\r')
  [ "$out" = "$1" ] || { echo "    $2 $3: $out"; return 1; }
}
for mode in clsid progid; do
  check "a client with its manifest beside it creates Pallwick.Tricks by $mode and lists a tree" \
    client "3 directories, 3 files" client.exe "$mode"
done
check "a client with its manifest embedded creates Pallwick.Tricks by progid" \
  client "3 directories, 3 files" embedding-client.exe progid
check "the client loads the type library by its identifier" \
  client "type library with 6 types" client.exe typelib

# A copy of the script host, with its manifest beside it, runs a suite.
cp "$(drive_c)/windows/$([ "$bits" = 32 ] && echo syswow64 || echo system32)/cscript.exe" "$app/"
app_manifest Pallwick.ScriptHost "${machine_of[$arch]}" >"$app/cscript.exe.manifest"
check "the script host's manifest keeps to the schema" valid "$app/cscript.exe.manifest"
check "vbs/listing.vbs through the script host's copy with a manifest" \
  env PALLWICK_WINEPREFIX="$WINEPREFIX" PALLWICK_SCRIPT_HOST="$app/cscript.exe" \
  "$here/../e2e/run-script.sh" "$arch" suite "$here/../e2e/vbs/listing.vbs" >"$scratch/suite.log" 2>&1 ||
  tail -n 20 "$scratch/suite.log"
check "vbs/scan.vbs through the script host's copy with a manifest" \
  env PALLWICK_WINEPREFIX="$WINEPREFIX" PALLWICK_SCRIPT_HOST="$app/cscript.exe" \
  "$here/../e2e/run-script.sh" "$arch" suite "$here/../e2e/vbs/scan.vbs" >"$scratch/suite.log" 2>&1 ||
  tail -n 20 "$scratch/suite.log"
same "nothing was registered" "$before" "$(classes)"

# Without the manifest the classes are unknown.
rm "$app/client.exe.manifest"
check "without the manifest, creation by class identifier fails: class not registered" \
  client "CoCreateInstance failed 0x80040154" client.exe clsid
check "without the manifest, the programmatic identifier is unknown" \
  client "CLSIDFromProgID failed 0x800401F3" client.exe progid
finish

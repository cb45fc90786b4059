#!/usr/bin/env bash
# Makes the release: two Windows Installer packages and an archive, from Release builds of both DLLs.
#   scripts/package.sh [--version X.Y.Z] [--out DIR]
# DIR (default dist/) receives
#   Pallwick-X.Y.Z-x64.msi  for 64-bit Windows: both builds, each registered in its own registry view
#   Pallwick-X.Y.Z-x86.msi  for 32-bit Windows: the x86 build
#   Pallwick-X.Y.Z.zip      both DLLs with their separate debug files, Pallwick.tlb, docs, examples and
#                           register.cmd / unregister.cmd
# The version defaults to the VERSION file's. The shipped DLLs carry no debug information: it goes to
# Pallwick.debug beside each DLL in the archive, which the DLL names through its debug link.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(head -n 1 "$root/VERSION")
out=$root/dist
while [ $# -gt 0 ]; do
  case $1 in
    --version) version=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "usage: scripts/package.sh [--version X.Y.Z] [--out DIR]" >&2; exit 2 ;;
  esac
done
# A product version is three numbers; the installer compares nothing else.
if ! [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
  echo "package.sh: the version must be X.Y.Z, not '$version'" >&2; exit 2
fi
bash "$root/scripts/install-deps.sh"
. "$root/scripts/presets.sh"
mkdir -p "$out"
out=$(cd "$out" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

# Release builds of their own, with debug information to split off.
declare -A triple=([x86]=i686-w64-mingw32 [x64]=x86_64-w64-mingw32) bits=([x86]=32 [x64]=64)
for arch in x86 x64; do
  echo "== Release build, $arch"
  dir=$(configure_preset "mingw-$arch-release")
  cmake --build "$dir" --target Pallwick pallwick_registry_fragments -j "${PALLWICK_JOBS:-$(nproc)}" \
    >"$dir/package-build.log" 2>&1 || { cat "$dir/package-build.log"; exit 1; }
  mkdir -p "$stage/$arch"
  objcopy=${triple[$arch]}-objcopy
  (cd "$stage/$arch" &&
     "$objcopy" --only-keep-debug "$dir/src/automation/Pallwick.dll" Pallwick.debug &&
     "$objcopy" --strip-all --add-gnu-debuglink=Pallwick.debug "$dir/src/automation/Pallwick.dll" Pallwick.dll)
done
# wixl takes no absolute path for a file or an include: the package is built in the staging folder
# from relative names.
for arch in x86 x64; do cp -r "$root/build/release-$arch/src/automation/installer" "$stage/fragments-$arch"; done
cp "$root/installer/pallwick.wxs" "$stage/"

# wixl leaves out two things the packages need, added to the database after it:
# the collection interface's components install only where that interface is ours to register, and
# an installed package of the same version counts as older (so a rebuilt package replaces it).
upgrade_code() { sed -n 's/.*UpgradeCode="\({[^"]*}\)".*/\1/p' "$root/installer/pallwick.wxs"; }
msi() {  # arch
  local arch=$1 file=$out/Pallwick-$version-$1.msi
  echo "== $(basename "$file")"
  (cd "$stage" && wixl -a "$arch" -o "$file" -D Version="$version" -D Arch="$arch" \
     -D Dll32=x86/Pallwick.dll -D Dll64=x64/Pallwick.dll \
     -D Fragments32=fragments-x86 -D Fragments64=fragments-x64 pallwick.wxs)
  local build
  for build in x86 x64; do
    [ "$arch" = x86 ] && [ "$build" = x64 ] && continue
    msibuild "$file" -q "UPDATE \`Component\` SET \`Condition\` = '$(cat "$stage/fragments-$build/collection-condition.txt")' \
WHERE \`Component\` = 'CollectionInterface${bits[$build]}'"
  done
  # The row's attributes are part of its key, so it is written anew: 769 = inclusive minimum (256) and
  # maximum (512), migrating the installed features (1).
  msibuild "$file" -q "DELETE FROM \`Upgrade\` WHERE \`ActionProperty\` = 'OLDERVERSIONFOUND'" \
    -q "INSERT INTO \`Upgrade\` (\`UpgradeCode\`, \`VersionMin\`, \`VersionMax\`, \`Attributes\`, \`ActionProperty\`) \
VALUES ('$(upgrade_code)', '0.0.0', '$version', 769, 'OLDERVERSIONFOUND')"
}
msi x64
msi x86

# The archive.
name=Pallwick-$version
archive=$stage/archive/$name
mkdir -p "$archive"
cp -r "$stage/x86" "$stage/x64" "$root/docs" "$root/examples" "$archive/"
cp "$root/build/release-x86/src/automation/Pallwick.tlb" "$archive/"
for script in register.cmd unregister.cmd; do
  sed 's/\r*$/\r/' "$root/installer/$script" >"$archive/$script"
done
rm -f "$out/$name.zip"
echo "== $name.zip"
(cd "$stage/archive" && cmake -E tar cf "$out/$name.zip" --format=zip "$name")
ls -l "$out/$name-x64.msi" "$out/$name-x86.msi" "$out/$name.zip"

#!/usr/bin/env bash
# Makes the release: two Windows Installer packages and an archive, from Release builds of both DLLs.
#   scripts/package.sh [--version X.Y.Z] [--out DIR] [--sign FILE.pfx [--timestamp URL]]
# DIR (default dist/) receives
#   Pallwick-X.Y.Z-x64.msi  for 64-bit Windows: both builds, each registered in its own registry view
#   Pallwick-X.Y.Z-x86.msi  for 32-bit Windows: the x86 build
#   Pallwick-X.Y.Z.zip      both DLLs with their separate debug files and side-by-side manifests,
#                           Pallwick.tlb, docs, examples and register.cmd / unregister.cmd
#   SHA256SUMS              the three files' SHA-256 sums, as sha256sum -c reads them
# The version defaults to the VERSION file's. The shipped DLLs carry no debug information: it goes to
# Pallwick.debug beside each DLL in the archive, which the DLL names through its debug link.
#
# The same commit gives the same bytes wherever and whenever it is built: every date in the release is
# SOURCE_DATE_EPOCH, by default the last commit's time, and no build path reaches a file.
#
# --sign signs both DLLs (before they go into the packages and the archive), then both packages, with
# the certificate and key in FILE.pfx; its password comes from the environment variable
# PALLWICK_SIGN_PASSWORD or from the file that PALLWICK_SIGN_PASSWORD_FILE names, never from the command
# line. Without --timestamp the signatures carry the commit's time as their signing time, so a signed
# build is reproducible too; --timestamp URL has an RFC 3161 time-stamping server countersign them.
# Every signature is verified at the end. Unsigned is the default.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(head -n 1 "$root/VERSION")
out=$root/dist
sign='' timestamp=''
usage() { echo "usage: scripts/package.sh [--version X.Y.Z] [--out DIR] [--sign FILE.pfx [--timestamp URL]]" >&2; exit 2; }
while [ $# -gt 0 ]; do
  case $1 in
    --version) version=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --sign) sign=$2; shift 2 ;;
    --timestamp) timestamp=$2; shift 2 ;;
    *) usage ;;
  esac
done
# A product version is three numbers; the installer compares nothing else.
if ! [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
  echo "package.sh: the version must be X.Y.Z, not '$version'" >&2; exit 2
fi
bash "$root/scripts/install-deps.sh"
. "$root/scripts/presets.sh"
[ -n "$timestamp" ] && [ -z "$sign" ] && usage

SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || true)}
[ -n "$SOURCE_DATE_EPOCH" ] || { echo "package.sh: outside a git checkout, set SOURCE_DATE_EPOCH (seconds since 1970)" >&2; exit 2; }
export SOURCE_DATE_EPOCH
export TZ=UTC
mkdir -p "$out"
out=$(cd "$out" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
. "$root/scripts/signing.sh"
[ -n "$sign" ] && signing_setup "$sign" "$timestamp" "$stage/signing"

# Release builds of their own, with debug information to split off; the source tree's folder is
# written as "." in it, and the linker stamps no time into the export directory (objcopy writes the
# header's, from SOURCE_DATE_EPOCH), so a DLL linked at an earlier commit is the same as a fresh one.
declare -A triple=([x86]=i686-w64-mingw32 [x64]=x86_64-w64-mingw32)
for arch in x86 x64; do
  echo "== Release build, $arch"
  dir=$(configure_preset "mingw-$arch-release" -DPALLWICK_RELEASE_VERSION="$version")
  cmake --build "$dir" --target Pallwick pallwick_registry_fragments pallwick_assembly_manifest_file \
    -j "${PALLWICK_JOBS:-$(nproc)}" >"$dir/package-build.log" 2>&1 || { cat "$dir/package-build.log"; exit 1; }
  mkdir -p "$stage/$arch"
  objcopy=${triple[$arch]}-objcopy
  (cd "$stage/$arch" &&
     "$objcopy" --only-keep-debug "$dir/src/automation/Pallwick.dll" Pallwick.debug &&
     "$objcopy" --strip-all --add-gnu-debuglink=Pallwick.debug "$dir/src/automation/Pallwick.dll" Pallwick.dll)
  [ -n "$sign" ] && sign_file "$stage/$arch/Pallwick.dll"
  cp "$dir/src/automation/side-by-side/Pallwick.manifest" "$stage/$arch/"
done
# wixl takes no absolute path for a file or an include: the package is built in the staging folder
# from relative names.
for arch in x86 x64; do cp -r "$root/build/release-$arch/src/automation/installer" "$stage/fragments-$arch"; done
cp "$root/installer/pallwick.wxs" "$stage/"

# The archive's tree.
name=Pallwick-$version
archive=$stage/archive/$name
mkdir -p "$archive"
cp -r "$stage/x86" "$stage/x64" "$root/docs" "$root/examples" "$archive/"
cp "$root/build/release-x86/src/automation/Pallwick.tlb" "$archive/"
for script in register.cmd unregister.cmd; do
  sed 's/\r*$/\r/' "$root/installer/$script" >"$archive/$script"
done

# Whatever the checkout's umask and times were, every staged file is as old as the commit and has the
# same permissions: the packages' cabinets and the archive record both.
find "$stage" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

# A name-based (SHA-1) UUID of NAME in the namespace UUID, braced and in capitals.
uuid5() {  # namespace name
  local hex
  hex=$( { printf "$(tr -d '{}-' <<<"$1" | sed 's/../\\x&/g')"; printf '%s' "$2"; } | sha1sum | cut -c1-32)
  hex=${hex:0:12}5${hex:13:3}$(printf '%x' $(( (0x${hex:16:1} & 3) | 8 )))${hex:17}
  hex=${hex^^}
  echo "{${hex:0:8}-${hex:8:4}-${hex:12:4}-${hex:16:4}-${hex:20:12}}"
}
upgrade_code=$(sed -n 's/.*UpgradeCode="\({[^"]*}\)".*/\1/p' "$root/installer/pallwick.wxs")

# The summary information's dates are the commit's and its package code is CODE.
stamp_summary() {  # file code
  local idt=$stage/summary-$(basename "$1") when
  when=$(date -d "@$SOURCE_DATE_EPOCH" '+%Y/%m/%d %H:%M:%S')
  mkdir -p "$idt"
  msiinfo export "$1" _SummaryInformation |
    sed -e "s#^9\t.*#9\t$2\r#" -e "s#^\(1[123]\)\t.*#\1\t$when\r#" >"$idt/_SummaryInformation.idt"
  (cd "$idt" && msibuild "$1" -i _SummaryInformation.idt)
}

# wixl leaves out what the packages need, added to the database after it: an installed package of the
# same version counts as older, the summary's dates are the commit's (wixl writes the time it ran),
# and the package code comes from the package's contents (wixl draws a random one). The product code
# is one per release and package: the same version of the same package always has the same one.
msi() {  # arch
  local arch=$1 file=$out/Pallwick-$version-$1.msi
  echo "== $(basename "$file")"
  (cd "$stage" && wixl -a "$arch" -o "$file" -D Version="$version" -D Arch="$arch" \
     -D ProductCode="$(uuid5 "$upgrade_code" "Pallwick $version $arch")" \
     -D Dll32=x86/Pallwick.dll -D Dll64=x64/Pallwick.dll \
     -D Fragments32=fragments-x86 -D Fragments64=fragments-x64 pallwick.wxs)
  # The row's attributes are part of its key, so it is written anew: 769 = inclusive minimum (256) and
  # maximum (512), migrating the installed features (1).
  msibuild "$file" -q "DELETE FROM \`Upgrade\` WHERE \`ActionProperty\` = 'OLDERVERSIONFOUND'" \
    -q "INSERT INTO \`Upgrade\` (\`UpgradeCode\`, \`VersionMin\`, \`VersionMax\`, \`Attributes\`, \`ActionProperty\`) \
VALUES ('$upgrade_code', '0.0.0', '$version', 769, 'OLDERVERSIONFOUND')"
  stamp_summary "$file" '{00000000-0000-0000-0000-000000000000}'
  stamp_summary "$file" "$(uuid5 "$upgrade_code" "package $(sha256sum <"$file" | cut -c1-64)")"
  [ -n "$sign" ] && sign_file "$file"
  true
}
msi x64
msi x86

echo "== $name.zip"
rm -f "$out/$name.zip"
(cd "$stage/archive" && find "$name" -type f | LC_ALL=C sort | zip -X -D -q "$out/$name.zip" -@)

(cd "$out" && sha256sum "$name-x64.msi" "$name-x86.msi" "$name.zip" >SHA256SUMS)
if [ -n "$sign" ]; then
  echo "== signatures"
  verify_release "$out/$name-x64.msi" "$out/$name-x86.msi" "$out/$name.zip"
fi
ls -l "$out/$name-x64.msi" "$out/$name-x86.msi" "$out/$name.zip" "$out/SHA256SUMS"

#!/usr/bin/env bash
# Makes the release: two Windows Installer packages and an archive, from Release builds of both DLLs.
#   scripts/package.sh [--version X.Y.Z] [--out DIR] [--sign FILE.pfx [--timestamp URL]]
# DIR (default dist/) receives
#   Pallwick-X.Y.Z-x64.msi        for 64-bit Windows: both builds, each registered in its own registry view
#   Pallwick-X.Y.Z-x86.msi        for 32-bit Windows: the x86 build
#   Pallwick-X.Y.Z.zip            both DLLs with their separate debug files and side-by-side manifests,
#                                 Pallwick.tlb, docs, examples and register.cmd / unregister.cmd
#   Pallwick-X.Y.Z.buildinfo.txt  the commit, the source date and the exact tools the bytes come from
#   SHA256SUMS                    the four files' SHA-256 sums, as sha256sum -c reads them
# The version defaults to the VERSION file's. The shipped DLLs carry no debug information: it goes to
# Pallwick.debug beside each DLL in the archive, which the DLL names through its debug link.
#
# The same commit gives the same bytes wherever, whenever and in whatever locale it is built: every date
# in the release is SOURCE_DATE_EPOCH, by default the time of the last commit of the checkout that holds
# this tree, no build path reaches a file, and everything runs in one locale.
#
# The release is made in a folder of its own and moves into DIR only once every sum and signature in it
# verifies: whatever fails, DIR keeps what it held.
#
# --sign signs both DLLs (before they go into the packages and the archive), then both packages, with
# the certificate and key in FILE.pfx, which must be valid now and allow code signing (checked before
# anything is built); its password comes from the environment variable PALLWICK_SIGN_PASSWORD or from
# the file that PALLWICK_SIGN_PASSWORD_FILE names, never from the command line, and reaches the signer
# alone. --timestamp URL has an RFC 3161 time-stamping server countersign the signatures. Without it
# the signatures carry the commit's time as their signing time (or the certificate's start, if that is
# later), so a signed build is reproducible too, but they stop verifying when the certificate expires.
# Unsigned is the default.
set -euo pipefail
# The certificate's password leaves the environment before any program starts, so that no compiler,
# generator or tool of the build inherits it: it stays in this shell's own variable.
signing_secret=${PALLWICK_SIGN_PASSWORD-} signing_secret_given=${PALLWICK_SIGN_PASSWORD+yes}
export -n signing_secret signing_secret_given
unset PALLWICK_SIGN_PASSWORD
# One locale and one time zone for everything the release runs: the platform that runs the type library
# generator takes its locale from these variables, and the library's name table follows the locale.
export LC_ALL=C.UTF-8 TZ=UTC
unset LANGUAGE

root=$(cd "$(dirname "$0")/.." && pwd -P)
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
[ -n "$timestamp" ] && [ -z "$sign" ] && usage
bash "$root/scripts/install-deps.sh"
. "$root/scripts/presets.sh"

# The commit is the one of the checkout whose top folder is this tree's: a tree unpacked inside another
# repository (an archive of the sources, say) is no checkout, and that repository's commits are not its.
top=$(git -C "$root" rev-parse --show-toplevel 2>/dev/null || true)
commit=''
[ "$top" = "$root" ] && commit=$(git -C "$root" rev-parse HEAD)
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if [ -z "$commit" ]; then
    where="$root is not a git checkout"
    [ -n "$top" ] && where="$root is not a git checkout of its own (it lies inside the repository $top)"
    echo "package.sh: $where, so there is no commit to date the release by: set SOURCE_DATE_EPOCH (seconds since 1970)" >&2
    exit 2
  fi
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
fi
[[ $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]] || { echo "package.sh: SOURCE_DATE_EPOCH must be seconds since 1970, not '$SOURCE_DATE_EPOCH'" >&2; exit 2; }
export SOURCE_DATE_EPOCH
out=$(realpath -m "$out")
stage=$(mktemp -d) incoming=''
trap 'rm -rf "$stage" ${incoming:+"$incoming"}' EXIT
release=$stage/release
mkdir -p "$release"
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
  cp "$dir/src/automation/side-by-side/"*.manifest "$stage/$arch/"
done
# wixl takes no absolute path for a file or an include: the package is built in the staging folder
# from relative names.
for arch in x86 x64; do cp -r "$root/build/release-$arch/src/automation/installer" "$stage/fragments-$arch"; done
cp "$root/installer/pallwick.wxs" "$root/installer/support-links.wxi" "$stage/"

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

# The version and language of a PE file, from its version resource: "1.0.0.0 1033".
pe_version() {  # file
  local at ms ls language
  # The fixed part of the version information begins with its signature, 0xFEEF04BD; the file version
  # follows it after the structure's version.
  at=$(LC_ALL=C grep -obUaP '\xBD\x04\xEF\xFE' "$1" | head -n 1 | cut -d: -f1)
  [ -n "$at" ] || { echo "package.sh: $1 has no version resource" >&2; return 1; }
  read -r ms ls < <(od -An -tu4 -j $((at + 8)) -N 8 "$1")
  # The first language of the "Translation" value, which follows its name (UTF-16, padded to 4 bytes).
  at=$(LC_ALL=C grep -obUaP 'T\x00r\x00a\x00n\x00s\x00l\x00a\x00t\x00i\x00o\x00n\x00\x00\x00' "$1" | head -n 1 | cut -d: -f1)
  [ -n "$at" ] || { echo "package.sh: $1 names no language in its version resource" >&2; return 1; }
  language=$(od -An -tu2 -j $((at + 26)) -N 2 "$1" | tr -d ' ')
  echo "$((ms >> 16)).$((ms & 0xFFFF)).$((ls >> 16)).$((ls & 0xFFFF)) $language"
}

# The files each package ships, by their identifiers in the package, and where they are staged.
declare -A package_file=([PallwickDll64]=x64/Pallwick.dll [PallwickDll32]=x86/Pallwick.dll)

# wixl leaves out what the packages need, added to the database after it: an installed package of the
# same version counts as older, each DLL is a versioned file (Windows Installer then replaces it by
# its version at an upgrade and repairs it when damaged; the hash rows are for unversioned files
# alone), the summary's dates are the commit's (wixl writes the time it ran), and the package code
# comes from the package's contents (wixl draws a random one). The product code is one per release and
# package: the same version of the same package always has the same one.
msi() {  # arch
  local arch=$1 file=$release/Pallwick-$version-$1.msi id file_version language
  echo "== $(basename "$file")"
  (cd "$stage" && wixl -a "$arch" -o "$file" -D Version="$version" -D Arch="$arch" \
     -D ProductCode="$(uuid5 "$upgrade_code" "Pallwick $version $arch")" \
     -D Dll32="${package_file[PallwickDll32]}" -D Dll64="${package_file[PallwickDll64]}" \
     -D Fragments32=fragments-x86 -D Fragments64=fragments-x64 pallwick.wxs)
  # The row's attributes are part of its key, so it is written anew: 769 = inclusive minimum (256) and
  # maximum (512), migrating the installed features (1).
  msibuild "$file" -q "DELETE FROM \`Upgrade\` WHERE \`ActionProperty\` = 'OLDERVERSIONFOUND'" \
    -q "INSERT INTO \`Upgrade\` (\`UpgradeCode\`, \`VersionMin\`, \`VersionMax\`, \`Attributes\`, \`ActionProperty\`) \
VALUES ('$upgrade_code', '0.0.0', '$version', 769, 'OLDERVERSIONFOUND')"
  for id in $(msiinfo export "$file" File | tail -n +4 | cut -f1); do
    [ -n "${package_file[$id]:-}" ] || { echo "package.sh: the package's file $id has no staged source" >&2; return 1; }
    read -r file_version language < <(pe_version "$stage/${package_file[$id]}")
    msibuild "$file" -q "UPDATE \`File\` SET \`Version\` = '$file_version', \`Language\` = '$language' WHERE \`File\` = '$id'" \
      -q "DELETE FROM \`MsiFileHash\` WHERE \`File_\` = '$id'"
  done
  stamp_summary "$file" '{00000000-0000-0000-0000-000000000000}'
  stamp_summary "$file" "$(uuid5 "$upgrade_code" "package $(sha256sum <"$file" | cut -c1-64)")"
  [ -n "$sign" ] && sign_file "$file"
  true
}
msi x64
msi x86

echo "== $name.zip"
(cd "$stage/archive" && find "$name" -type f | LC_ALL=C sort | zip -X -D -q "$release/$name.zip" -@)

# What a rebuild to the same bytes needs: the commit, the source date and the exact versions of the
# tools whose output is in the release (the platform runs the type library generator).
build_tools=(wine wine64 wine32:i386 libwine:amd64 libwine:i386
             g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 gcc-mingw-w64-i686-win32 gcc-mingw-w64-x86-64-win32
             gcc-mingw-w64-i686-win32-runtime gcc-mingw-w64-x86-64-win32-runtime gcc-mingw-w64-base
             binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 mingw-w64-common mingw-w64-i686-dev mingw-w64-x86-64-dev
             wixl msitools libmsi0 libgcab-1.0-0 zip cmake ninja-build)
[ -n "$sign" ] && build_tools+=(osslsigncode)
{
  echo "Pallwick $version"
  if [ -z "$commit" ]; then echo "commit: none (not built from a git checkout)"
  elif [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then echo "commit: $commit, with changes not committed"
  else echo "commit: $commit"; fi
  echo "source date: $SOURCE_DATE_EPOCH ($(date -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC'))"
  if [ -z "$sign" ]; then echo "signed: no"; else echo "signed: $(signing_description)"; fi
  echo "tools (Debian packages and versions):"
  dpkg-query -W -f='  ${binary:Package} ${Version}\n' "${build_tools[@]}" | LC_ALL=C sort
} >"$release/$name.buildinfo.txt"

(cd "$release" && sha256sum "$name-x64.msi" "$name-x86.msi" "$name.zip" "$name.buildinfo.txt" >SHA256SUMS)
echo "== verifying"
(cd "$release" && sha256sum --quiet -c SHA256SUMS)
[ -n "$sign" ] && verify_release "$release/$name-x64.msi" "$release/$name-x86.msi" "$release/$name.zip"

# Every file verified: into the output folder, each one by a rename within that folder's file system,
# the sums last.
mkdir -p "$out"
incoming=$(mktemp -d "$out/.incoming.XXXXXX")
cp "$release"/* "$incoming/"
for file in "$name-x64.msi" "$name-x86.msi" "$name.zip" "$name.buildinfo.txt" SHA256SUMS; do
  mv -f "$incoming/$file" "$out/$file"
done
ls -l "$out/$name-x64.msi" "$out/$name-x86.msi" "$out/$name.zip" "$out/$name.buildinfo.txt" "$out/SHA256SUMS"

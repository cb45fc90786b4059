#!/usr/bin/env bash
# Two releases made from the same commit in two checkouts, in folders of different names and depths,
# at different times and in different locales, are the same files, byte for byte; each one's
# SHA256SUMS holds and covers the build-information file, which names the commit, its date and the
# versions of the tools that made the bytes.
#   reproducible.sh DIST_A DIST_B COMMIT WORK
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/prefix.sh"
first=$1 second=$2 commit=$3 work=$4 group=reproducible
version=$(head -n 1 "$here/../../VERSION")
same "both releases hold the same files" "$(ls "$first")" "$(ls "$second")"
for file in "$first"/*; do
  name=$(basename "$file")
  check "$name is the same in both releases" cmp "$file" "$second/$name"
done
check "SHA256SUMS holds" bash -c "cd '$first' && sha256sum --quiet -c SHA256SUMS"
same "SHA256SUMS lists the packages, the archive and the build information" \
  "Pallwick-$version-x64.msi Pallwick-$version-x86.msi Pallwick-$version.zip Pallwick-$version.buildinfo.txt" \
  "$(awk '{ print $2 }' "$first/SHA256SUMS" | paste -sd' ')"

info=$first/Pallwick-$version.buildinfo.txt
same "the build information names the commit" "commit: $commit" "$(grep '^commit: ' "$info")"
same "the build information names the commit's date" \
  "source date: $(git -C "$here/../.." show -s --format=%ct "$commit")" "$(grep -o '^source date: [0-9]*' "$info")"
# The platform that writes the type library, the cross compilers and their libraries, and the
# packager, each at the version installed here.
for package in libwine:amd64 libwine:i386 g++-mingw-w64-x86-64-win32 g++-mingw-w64-i686-win32 mingw-w64-x86-64-dev wixl msitools; do
  same "the build information gives $package's version" "  $package $(dpkg-query -W -f='${Version}' "$package")" \
    "$(grep -F "  $package " "$info")"
done
finish

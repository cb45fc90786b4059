#!/usr/bin/env bash
# A release signed with a throwaway certificate: the signatures of both packages and of every DLL
# inside them and inside the archive verify, none is dated before the certificate's start, the build
# warned that they end with the certificate, no program the build started but the script itself had
# the password in its environment, the unsigned release carries no signature, a changed package no
# longer verifies, and the signed x64 package installs in a fresh 64-bit prefix, both script hosts
# create Pallwick.Tricks, and uninstalling leaves no key and no file.
#   signed.sh SIGNED_DIST UNSIGNED_DIST SIGNER TRACE WORK
# SIGNER holds the certificate (certificate.pem) and its password (password); TRACE is strace's record
# of every program the signed build started, with its environment; WORK/package-dist-signed.log is the
# signed build's output.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/prefix.sh"
dist=$1 unsigned=$2 signer=$3 trace=$4 work=$5 group=signed
certificate=$signer/certificate.pem
version=$(head -n 1 "$here/../../VERSION")
scratch=$work/$group
rm -rf "$scratch"; mkdir -p "$scratch"
verifies() { osslsigncode verify -in "$1" -CAfile "$certificate" >"$scratch/verify.log" 2>&1 || { sed 's/^/    /' "$scratch/verify.log" | tail -n 5; return 1; }; }
unverified() { ! osslsigncode verify -in "$1" -CAfile "$certificate" >/dev/null 2>&1; }

for arch in x64 x86; do
  msi=$dist/Pallwick-$version-$arch.msi
  check "the $arch package's signature verifies" verifies "$msi"
  msiextract -C "$scratch/$arch-msi" "$msi" >/dev/null
done
(cd "$scratch" && mkdir zip && cd zip && cmake -E tar xf "$dist/Pallwick-$version.zip")
(cd "$scratch" && mkdir unsigned && cd unsigned && cmake -E tar xf "$unsigned/Pallwick-$version.zip")
# Where each package puts the DLLs it holds, as msiextract lays them out.
for dll in "x64-msi/Pallwick/Pallwick.dll" "x64-msi/Program Files/Pallwick/Pallwick.dll" \
           "x86-msi/Program Files/Pallwick/Pallwick.dll" \
           "zip/Pallwick-$version/x64/Pallwick.dll" "zip/Pallwick-$version/x86/Pallwick.dll"; do
  check "the signature of $dll verifies" verifies "$scratch/$dll"
done
# Without a time-stamping server the signing time is the commit's, but never before the certificate's
# start (the certificate was made after the commit).
starts=$(date -d "$(openssl x509 -in "$certificate" -noout -startdate | cut -d= -f2)" +%s)
for file in "$dist/Pallwick-$version-x64.msi" "$scratch/zip/Pallwick-$version/x86/Pallwick.dll"; do
  signed_at=$(osslsigncode verify -in "$file" -CAfile "$certificate" 2>/dev/null | sed -n 's/^[[:space:]]*Signing time: //p' | head -n 1)
  check "the signature of $(basename "$file") is not dated before the certificate's start ($signed_at)" \
    test -n "$signed_at" -a "$(date -d "$signed_at" +%s 2>/dev/null || echo 0)" -ge "$starts"
done
check "the build warned that the signatures end with the certificate" \
  grep -q "warning: signing without --timestamp: the signatures stop verifying when the certificate expires" \
  "$work/package-dist-signed.log"

# The programs whose environment held the password: the script alone, as it was started.
password=$(head -n 1 "$signer/password")
holders=$(grep -F -- "$password" "$trace" | sed 's/^[0-9]* *execve("[^"]*", \["[^"]*", "\([^"]*\)".*/\1/')
same "no program the signed build started had the password, but the script itself" \
  "$(cd "$here/../.." && pwd)/scripts/package.sh" "$holders"
for program in osslsigncode wixl wine64; do
  check "the trace holds the build's $program" grep -q "execve(\"[^\"]*/$program\"" "$trace"
done

check "the unsigned release's DLL carries no signature" unverified "$scratch/unsigned/Pallwick-$version/x64/Pallwick.dll"
check "the unsigned release's package carries no signature" unverified "$unsigned/Pallwick-$version-x64.msi"
cp "$dist/Pallwick-$version-x64.msi" "$scratch/changed.msi"
size=$(stat -c %s "$scratch/changed.msi")
printf '\x5a' | dd of="$scratch/changed.msi" bs=1 seek=$((size / 2)) conv=notrunc status=none
check "a changed package no longer verifies" unverified "$scratch/changed.msi"

new_prefix "$work/prefix-$group" win64
trap 'wineserver -k 2>/dev/null' EXIT
prepare_hosts 64 32
before=$(classes)
check "msiexec /i of the signed x64 package" installer 64 /i "$(win "$dist/Pallwick-$version-x64.msi")" /qn
for b in 64 32; do check "the $b-bit script host lists a tree" lists "$b"; done
check "msiexec /x of the signed x64 package" installer 64 /x "$(win "$dist/Pallwick-$version-x64.msi")" /qn
same "uninstalling leaves no key" "$before" "$(classes)"
check "uninstalling leaves no file" test ! -e "$(drive_c)/Program Files/Pallwick" -a ! -e "$(drive_c)/Program Files (x86)/Pallwick"
finish

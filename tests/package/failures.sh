#!/usr/bin/env bash
# Every way the release can fail leaves the release already in the output folder as it was, byte for
# byte, and says what is wrong: a source tree that is no checkout of its own (unpacked inside another
# repository, or outside any) without SOURCE_DATE_EPOCH, a certificate that has expired, one that is
# valid only from a later date, one that does not allow code signing, and a signature that does not
# verify at the end.
#   failures.sh ROOT OLD_DIST SIGNER WORK
# OLD_DIST holds an older release, planted afresh before each attempt; SIGNER holds a valid throwaway
# code-signing certificate (signer.pfx) and its password (password).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/prefix.sh"
root=$1 old_dist=$2 signer=$3 work=$4 group=failures
scratch=$work/$group
rm -rf "$scratch"; mkdir -p "$scratch"
export PALLWICK_SIGN_PASSWORD_FILE=$signer/password

# fails_keeping CASE MESSAGE COMMAND...: the command, given an output folder holding the older release,
# fails, its output holds MESSAGE, and the folder is as it was.
fails_keeping() {
  local name=$1 message=$2 out status=0; shift 2
  out=$(mktemp -u "$scratch/dist.XXXXXX")
  local log=$out.log
  cp -a "$old_dist" "$out"
  "$@" --out "$out" >"$log" 2>&1 || status=$?
  check "$name: the release fails" test "$status" -ne 0
  if grep -qF -- "$message" "$log"; then pass; else fail "$name: it says \"$message\""; tail -n 5 "$log" | sed 's/^/    /'; fi
  check "$name: the older release is as it was" diff -r "$old_dist" "$out"
}

# The sources as an archive of the commit, unpacked inside an unrelated repository and outside any.
foreign=$scratch/foreign
git init -q "$foreign" && git -C "$foreign" -c user.name=other -c user.email=other@example.org commit -q --allow-empty -m other
mkdir "$foreign/pallwick"
git -C "$root" archive HEAD | tar -x -C "$foreign/pallwick"
fails_keeping "a tree inside another repository" "is not a git checkout of its own (it lies inside the repository $(cd "$foreign" && pwd -P))" \
  env -u SOURCE_DATE_EPOCH bash "$foreign/pallwick/scripts/package.sh"
bare=$(mktemp -d)
trap 'rm -rf "$bare"' EXIT
git -C "$root" archive HEAD | tar -x -C "$bare"
if git -C "$bare" rev-parse --show-toplevel >/dev/null 2>&1; then
  echo "    (the temporary folder $bare lies inside a repository: the case outside any is not tried)"
else
  fails_keeping "a tree outside any repository" "is not a git checkout, so there is no commit" \
    env -u SOURCE_DATE_EPOCH bash "$bare/scripts/package.sh"
fi

# Certificates that must stop the release before it is built.
pfx() {  # name key.pem certificate.pem: the pair as a certificate file with the signer's password
  openssl pkcs12 -export -out "$scratch/$1.pfx" -inkey "$2" -in "$3" -passout file:"$PALLWICK_SIGN_PASSWORD_FILE"
}
# dated NAME START END: a code-signing certificate file valid from START to END (YYYYMMDDHHMMSSZ).
mkdir -p "$scratch/ca"; : >"$scratch/ca/index.txt"; echo 01 >"$scratch/ca/serial"
cat >"$scratch/ca.cnf" <<CNF
[ca]
default_ca = dated
[dated]
database = $scratch/ca/index.txt
new_certs_dir = $scratch/ca
serial = $scratch/ca/serial
unique_subject = no
default_md = sha256
policy = any
x509_extensions = usage
[any]
commonName = supplied
[usage]
extendedKeyUsage = codeSigning
CNF
dated() {
  openssl req -new -newkey rsa:2048 -nodes -keyout "$scratch/$1-key.pem" -out "$scratch/$1.csr" \
    -subj "/CN=Pallwick $1 signer" 2>/dev/null
  openssl ca -batch -config "$scratch/ca.cnf" -selfsign -keyfile "$scratch/$1-key.pem" -in "$scratch/$1.csr" \
    -out "$scratch/$1.pem" -startdate "$2" -enddate "$3" -notext >/dev/null 2>&1
  pfx "$1" "$scratch/$1-key.pem" "$scratch/$1.pem"
}
dated expired 20200101000000Z 20200201000000Z
fails_keeping "an expired certificate" "expired on 2020-02-01 00:00:00 UTC" \
  bash "$root/scripts/package.sh" --sign "$scratch/expired.pfx"
dated future 20990101000000Z 20991231000000Z
fails_keeping "a certificate valid only later" "is not valid yet: it is valid from 2099-01-01 00:00:00 UTC" \
  bash "$root/scripts/package.sh" --sign "$scratch/future.pfx"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$scratch/server-key.pem" -out "$scratch/server.pem" -days 2 \
  -subj "/CN=Pallwick server certificate" -addext "extendedKeyUsage=serverAuth" >/dev/null 2>&1
pfx server "$scratch/server-key.pem" "$scratch/server.pem"
fails_keeping "a certificate without the code-signing usage" "does not allow code signing: its extended key usage is TLS Web Server Authentication" \
  bash "$root/scripts/package.sh" --sign "$scratch/server.pfx"

# A signer whose signatures do not verify: the release is built and signed, and fails at the end.
mkdir -p "$scratch/bin"
cat >"$scratch/bin/osslsigncode" <<'SH'
#!/bin/sh
if [ "$1" = verify ]; then echo "refused by the test" >&2; exit 1; fi
exec /usr/bin/osslsigncode "$@"
SH
chmod +x "$scratch/bin/osslsigncode"
fails_keeping "a signature that does not verify" "does not verify" \
  env PATH="$scratch/bin:$PATH" bash "$root/scripts/package.sh" --sign "$signer/signer.pfx"
finish

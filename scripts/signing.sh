# Sourced by scripts/package.sh: Authenticode signing of the DLLs and packages with osslsigncode, and
# the verification of every signature in a release. The password of the certificate file never
# appears on a command line: it reaches openssl and osslsigncode through a pipe.

# signing_setup FILE.pfx [URL] WORK: checks that the certificate file opens with the password and
# keeps its certificates in WORK for the verification.
signing_setup() {
  signing_pfx=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") signing_url=$2 signing_work=$3
  if [ -z "${PALLWICK_SIGN_PASSWORD+set}" ] && [ ! -r "${PALLWICK_SIGN_PASSWORD_FILE:-}" ]; then
    echo "package.sh: --sign needs the certificate's password in PALLWICK_SIGN_PASSWORD or in the file" \
      "PALLWICK_SIGN_PASSWORD_FILE names" >&2
    exit 2
  fi
  mkdir -p "$signing_work"
  # The signer's own chain, then the system's trusted roots, for a certificate issued by either.
  if ! openssl pkcs12 -in "$signing_pfx" -nokeys -passin file:<(signing_password) -out "$signing_work/chain.pem" 2>"$signing_work/openssl.log"; then
    echo "package.sh: cannot open $1 with the given password:" >&2; cat "$signing_work/openssl.log" >&2; exit 2
  fi
  [ -f /etc/ssl/certs/ca-certificates.crt ] && cat /etc/ssl/certs/ca-certificates.crt >>"$signing_work/chain.pem"
  return 0
}

# The password: the variable's text, or the first line of the file.
signing_password() {
  if [ -n "${PALLWICK_SIGN_PASSWORD+set}" ]; then printf '%s' "$PALLWICK_SIGN_PASSWORD"
  else head -n 1 "$PALLWICK_SIGN_PASSWORD_FILE" | tr -d '\r\n'; fi
}

# sign_file FILE: signs a PE file or a package in place, with SHA-256 digests. Without a time-stamping
# server the signing time is the commit's.
sign_file() {
  local when=(-time "$SOURCE_DATE_EPOCH")
  [ -n "$signing_url" ] && when=(-ts "$signing_url")
  osslsigncode sign -pkcs12 "$signing_pfx" -readpass <(signing_password) -h sha256 -n Pallwick \
    "${when[@]}" -in "$1" -out "$1.signed" >"$1.signing.log" 2>&1 ||
    { cat "$1.signing.log" >&2; rm -f "$1.signed" "$1.signing.log"; return 1; }
  mv "$1.signed" "$1"
  rm -f "$1.signing.log"
}

# verify_signature FILE: the file's signature is intact and made by a certificate of the chain.
verify_signature() {
  local tsa=()
  [ -n "$signing_url" ] && tsa=(-TSA-CAfile /etc/ssl/certs/ca-certificates.crt)
  if osslsigncode verify -in "$1" -CAfile "$signing_work/chain.pem" "${tsa[@]}" >"$signing_work/verify.log" 2>&1; then
    echo "  signature verified: ${1#"$signing_work/"}"
  else
    echo "package.sh: the signature of $1 does not verify:" >&2; cat "$signing_work/verify.log" >&2; return 1
  fi
}

# verify_release FILE...: every package and every DLL inside the packages and the archive.
verify_release() {
  local file unpacked dll
  for file in "$@"; do
    unpacked=$signing_work/$(basename "$file")
    mkdir -p "$unpacked"
    case $file in
      *.msi) verify_signature "$file"; msiextract -C "$unpacked" "$file" >/dev/null ;;
      *.zip) (cd "$unpacked" && cmake -E tar xf "$file") ;;
    esac
    [ -n "$(find "$unpacked" -name Pallwick.dll)" ] || { echo "package.sh: $file holds no Pallwick.dll" >&2; return 1; }
    while IFS= read -r dll; do verify_signature "$dll"; done < <(find "$unpacked" -name Pallwick.dll | LC_ALL=C sort)
  done
}

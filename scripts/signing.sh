# Sourced by scripts/package.sh: Authenticode signing of the DLLs and packages with osslsigncode, and
# the verification of every signature in a release. The password of the certificate file is in the
# shell variable signing_secret (signing_secret_given says whether the environment gave one), which
# package.sh takes out of the environment first; it never appears on a command line or in a program's
# environment: it reaches openssl and osslsigncode through a pipe.

# signing_setup FILE.pfx [URL] WORK: checks, before anything is built, that the certificate file opens
# with the password and that its certificate is valid now and allows code signing, keeps its
# certificates in WORK for the verification and chooses the signing time.
signing_setup() {
  signing_pfx=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") signing_url=$2 signing_work=$3
  if [ -z "$signing_secret_given" ]; then
    if [ ! -r "${PALLWICK_SIGN_PASSWORD_FILE:-}" ]; then
      echo "package.sh: --sign needs the certificate's password in PALLWICK_SIGN_PASSWORD or in the file" \
        "PALLWICK_SIGN_PASSWORD_FILE names" >&2
      exit 2
    fi
    IFS= read -r signing_secret <"$PALLWICK_SIGN_PASSWORD_FILE" || true
    signing_secret=${signing_secret%$'\r'}
  fi
  mkdir -p "$signing_work"
  # The signer's own chain, then the system's trusted roots, for a certificate issued by either.
  if ! openssl pkcs12 -in "$signing_pfx" -nokeys -passin file:<(signing_password) -out "$signing_work/chain.pem" 2>"$signing_work/openssl.log" ||
     ! openssl pkcs12 -in "$signing_pfx" -nokeys -clcerts -passin file:<(signing_password) -out "$signing_work/signer.pem" 2>>"$signing_work/openssl.log"; then
    echo "package.sh: cannot open $1 with the given password:" >&2; cat "$signing_work/openssl.log" >&2; exit 2
  fi
  [ -f /etc/ssl/certs/ca-certificates.crt ] && cat /etc/ssl/certs/ca-certificates.crt >>"$signing_work/chain.pem"

  local signer=$signing_work/signer.pem now starts ends usages
  now=$(date +%s)
  starts=$(date -d "$(openssl x509 -in "$signer" -noout -startdate | cut -d= -f2)" +%s)
  ends=$(date -d "$(openssl x509 -in "$signer" -noout -enddate | cut -d= -f2)" +%s)
  signing_until=$(date -d "@$ends" '+%Y-%m-%d %H:%M:%S UTC')
  signing_subject=$(openssl x509 -in "$signer" -noout -subject -nameopt RFC2253 | sed 's/^subject=//')
  if [ "$now" -lt "$starts" ]; then
    echo "package.sh: the certificate of $1 ($signing_subject) is not valid yet: it is valid from" \
      "$(date -d "@$starts" '+%Y-%m-%d %H:%M:%S UTC')" >&2
    exit 2
  fi
  if [ "$now" -ge "$ends" ]; then
    echo "package.sh: the certificate of $1 ($signing_subject) expired on $signing_until" >&2
    exit 2
  fi
  # The usages, as openssl names them, on one line.
  usages_of() { openssl x509 -in "$signer" -noout -ext "$1" 2>/dev/null | tail -n +2 | sed 's/^ *//' | paste -sd' '; }
  usages=$(usages_of extendedKeyUsage)
  if ! grep -q 'Code Signing' <<<"$usages"; then
    echo "package.sh: the certificate of $1 ($signing_subject) does not allow code signing: its extended key" \
      "usage is ${usages:-not given}; Windows needs Code Signing (1.3.6.1.5.5.7.3.3) there" >&2
    exit 2
  fi
  usages=$(usages_of keyUsage)
  if [ -n "$usages" ] && ! grep -q 'Digital Signature' <<<"$usages"; then
    echo "package.sh: the certificate of $1 ($signing_subject) does not allow digital signatures: its key usage" \
      "is $usages" >&2
    exit 2
  fi
  # A signature is never dated before its certificate's start, which Windows would refuse.
  signing_time=$SOURCE_DATE_EPOCH
  [ "$signing_time" -lt "$starts" ] && signing_time=$starts
  if [ -z "$signing_url" ]; then
    echo "package.sh: warning: signing without --timestamp: the signatures stop verifying when the" \
      "certificate expires on $signing_until; their signing time is $(date -d "@$signing_time" '+%Y-%m-%d %H:%M:%S UTC')" >&2
  fi
  return 0
}

# The password, for a pipe to the signer.
signing_password() { printf '%s' "$signing_secret"; }

# What the release says of its signatures.
signing_description() {
  local fingerprint
  fingerprint=$(openssl x509 -in "$signing_work/signer.pem" -noout -fingerprint -sha256 | cut -d= -f2)
  if [ -n "$signing_url" ]; then
    echo "by $signing_subject (SHA-256 $fingerprint), time-stamped by $signing_url"
  else
    echo "by $signing_subject (SHA-256 $fingerprint), signing time $(date -d "@$signing_time" '+%Y-%m-%d %H:%M:%S UTC'), no time stamp: valid until $signing_until"
  fi
}

# sign_file FILE: signs a PE file or a package in place, with SHA-256 digests, at the signing time
# chosen above or countersigned by the time-stamping server.
sign_file() {
  local when=(-time "$signing_time")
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

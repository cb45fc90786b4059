#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when something is missing.
# Works as root or through sudo; prints nothing when everything is already there.
set -euo pipefail

packages=(cmake ninja-build g++ libgtest-dev googletest libbenchmark-dev
          mingw-w64 g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64
          wine wine64 wine32:i386 clang libclang-rt-14-dev valgrind wixl msitools
          osslsigncode openssl zip libxml2-utils git strace locales)
# The release's test builds once in this locale as well, to show that no locale reaches its bytes.
locale=tr_TR.UTF-8

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
has_locale() { locale -a 2>/dev/null | grep -qix "${locale/UTF-8/utf8}"; }
[ ${#missing[@]} -eq 0 ] && has_locale && exit 0

export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
  fi
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if ! has_locale; then
  echo "Generating the locale $locale"
  as_root sed -i "s/^# *\\($locale UTF-8\\)/\\1/" /etc/locale.gen
  grep -qx "$locale UTF-8" /etc/locale.gen || echo "$locale UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen >/dev/null
fi

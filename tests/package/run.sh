#!/usr/bin/env bash
# The release packages' tests: makes the packages with scripts/package.sh (this version, a lower one
# for the upgrade, and this one signed with a throwaway certificate, its processes traced), and the
# release of this commit from two more checkouts in other folders, one of them in another locale, then
# checks them under Wine, each group in a fresh private prefix under build/package-test, the groups
# side by side:
#   msi-x64 (64-bit prefix), msi-x86 (32-bit prefix), upgrade (64-bit), archive-win64, archive-win32,
#   signed (64-bit), sxs-x64 and sxs-x86 (64-bit), and reproducible and failures (no prefix).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$root/build/package-test
version=$(head -n 1 "$root/VERSION")
lower=0.${version#*.}; [ "${version%%.*}" = 0 ] && { echo "run.sh: needs a version of 1.0.0 or above" >&2; exit 2; }
rm -rf "$work"
mkdir -p "$work"

# package NAME DIR [COMMAND...] -- ARGS...: the release made by DIR's scripts/package.sh into
# $work/NAME, run through COMMAND (an environment, a tracer) if one is given.
package() {
  local name=$1 dir=$2 through=(); shift 2
  while [ "$1" != -- ]; do through+=("$1"); shift; done; shift
  "${through[@]}" bash "$dir/scripts/package.sh" --out "$work/$name" "$@" >"$work/package-$name.log" 2>&1 ||
    { cat "$work/package-$name.log"; return 1; }
}

# The commit's release from two checkouts of their own, in folders of other names and depths, one in
# the C locale and one in a Turkish one (whose case rules differ), made while the builds below run.
commit=$(git -C "$root" rev-parse HEAD)
declare -A checkout=([clone-a]="$work/checkouts/a" [clone-b]="$work/checkouts/elsewhere/deeper/b")
declare -A locale_of=([clone-a]=C.UTF-8 [clone-b]=tr_TR.UTF-8)
declare -A clone_pid
for name in "${!checkout[@]}"; do
  git clone -q --no-checkout "$root" "${checkout[$name]}" && git -C "${checkout[$name]}" checkout -q "$commit" || exit 1
  package "$name" "${checkout[$name]}" env LANG="${locale_of[$name]}" LC_ALL="${locale_of[$name]}" -- &
  clone_pid[$name]=$!
done

# A throwaway code-signing certificate; its password reaches package.sh through the environment.
signer=$work/signer
mkdir -p "$signer"
export PALLWICK_SIGN_PASSWORD="throwaway $RANDOM"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$signer/key.pem" -out "$signer/certificate.pem" -days 2 \
  -subj "/CN=Pallwick test signer" -addext "extendedKeyUsage=codeSigning" >/dev/null 2>&1 &&
  openssl pkcs12 -export -out "$signer/signer.pfx" -inkey "$signer/key.pem" -in "$signer/certificate.pem" \
    -passout env:PALLWICK_SIGN_PASSWORD || exit 1
printf '%s\n' "$PALLWICK_SIGN_PASSWORD" >"$signer/password"

status=0
package dist "$root" -- --version "$version" || status=1
package dist-lower "$root" -- --version "$lower" || status=1
# Every program the signed build starts, with its environment.
package dist-signed "$root" strace -f -qq --seccomp-bpf -e trace=execve -v -s 512 -o "$work/dist-signed.trace" -- \
  --version "$version" --sign "$signer/signer.pfx" || status=1
unset PALLWICK_SIGN_PASSWORD
for name in "${!clone_pid[@]}"; do wait "${clone_pid[$name]}" || status=1; done
[ $status -eq 0 ] || exit 1

groups=(msi-x64 msi-x86 upgrade archive-win64 archive-win32 signed sxs-x64 sxs-x86 reproducible failures)
declare -A command=(
  [msi-x64]="$here/msi.sh x64 $work/dist $work"
  [msi-x86]="$here/msi.sh x86 $work/dist $work"
  [upgrade]="$here/upgrade.sh $work/dist $work/dist-lower $work"
  [archive-win64]="$here/archive.sh win64 $work/dist $work"
  [archive-win32]="$here/archive.sh win32 $work/dist $work"
  [signed]="$here/signed.sh $work/dist-signed $work/dist $signer $work/dist-signed.trace $work"
  [sxs-x64]="$here/sxs.sh x64 $work/dist $work"
  [sxs-x86]="$here/sxs.sh x86 $work/dist $work"
  [reproducible]="$here/reproducible.sh $work/clone-a $work/clone-b $commit $work"
  [failures]="$here/failures.sh $root $work/dist-lower $signer $work")
declare -A pid
for group in "${groups[@]}"; do
  bash ${command[$group]} >"$work/$group.log" 2>&1 &
  pid[$group]=$!
done
for group in "${groups[@]}"; do
  wait "${pid[$group]}" || status=1
  cat "$work/$group.log"
done
exit $status

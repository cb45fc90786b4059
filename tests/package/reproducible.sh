#!/usr/bin/env bash
# Two releases made from the same commit in two checkouts, in folders of different names and depths
# and at different times, are the same files, byte for byte, and each one's SHA256SUMS holds.
#   reproducible.sh DIST_A DIST_B WORK
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/prefix.sh"
first=$1 second=$2 work=$3 group=reproducible
same "both releases hold the same files" "$(ls "$first")" "$(ls "$second")"
for file in "$first"/*; do
  name=$(basename "$file")
  check "$name is the same in both releases" cmp "$file" "$second/$name"
done
check "SHA256SUMS holds" bash -c "cd '$first' && sha256sum --quiet -c SHA256SUMS"
same "SHA256SUMS lists the packages and the archive" 3 "$(wc -l <"$first/SHA256SUMS")"
finish

#!/usr/bin/env bash
# Measures Pallwick's listings and collections under Wine, x86 and x64, against the platform's raw
# walk and the FileSystemObject walk, and prints the table with each target's PASS or MISS.
# Builds the DLLs and the bench programs in build/bench-x86 and build/bench-x64, registers the DLLs in
# the prefix build/bench-wineprefix (PALLWICK_WINEPREFIX overrides it) and makes the trees inside it.
# Usage: bench/run.sh [driver options: --runs N (default 5), --arch x86|x64, --out DIR, --order N]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export PALLWICK_WINEPREFIX=${PALLWICK_WINEPREFIX:-$root/build/bench-wineprefix}
. "$root/scripts/wine-env.sh"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
ensure_prefix

mingw_prefix() { case $1 in x86) echo i686-w64-mingw32 ;; x64) echo x86_64-w64-mingw32 ;; esac; }

for arch in x86 x64; do
  dir="$root/build/bench-$arch"
  echo "== building $arch"
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" >/dev/null
  cmake --build "$dir" --target Pallwick -j "$(nproc)" >"$dir/bench-build.log" 2>&1 ||
    { cat "$dir/bench-build.log"; exit 1; }

  # The bench programs use the platform's headers and the shared resource owners only, so one
  # compiler call builds each.
  mkdir -p "$dir/bench"
  cxx=("$(mingw_prefix "$arch")-g++-posix" -std=c++20 -O2 -Wall -Wextra -municode -DUNICODE -D_UNICODE -static
       -I"$root/src")
  "${cxx[@]}" -o "$dir/bench/raw_walk.exe" "$root/bench/win32/raw_walk.cpp"
  "${cxx[@]}" -o "$dir/bench/dispatch_bench.exe" "$root/bench/win32/dispatch_bench.cpp" \
    "$root/bench/win32/late_bound.cpp" -lole32 -loleaut32 -luuid -lpsapi

  dll="$dir/src/automation/Pallwick.dll"
  "$(wine_for "$dll")" regsvr32 /s "$(winepath -w "$dll" 2>/dev/null)"
done

# One server for the whole run, instead of one started and stopped around every measurement.
timeout 60 wineserver -w || wineserver -k
wineserver -p
python3 "$root/bench/driver.py" --builds "$root/build" --out "$root/build/bench-results" "$@"

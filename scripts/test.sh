#!/usr/bin/env bash
# Runs every test: the native unit tests (plainly, under AddressSanitizer/UBSan and under valgrind
# memcheck), the fuzz targets for a bounded time, then for each Windows architecture the unit tests,
# the Win32 service tests and the end-to-end tests under Wine, and last the release packages (made by
# scripts/package.sh, installed, upgraded, repaired and removed under Wine).
# Installs whatever Debian packages are missing first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"

. "$root/scripts/wine-env.sh"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

jobs=$(nproc)
build_and_test() {  # name, cmake options...
  local name=$1; shift
  local dir="$root/build/$name"
  echo "== $name"
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" >"$dir/build.log" 2>&1 || { cat "$dir/build.log"; return 1; }
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

build_and_test native
build_and_test native-sanitized -DPALLWICK_SANITIZE=ON
echo "== memcheck"
PALLWICK_MEMCHECK_BUILD="$root/build/native" bash "$root/scripts/memcheck.sh"
echo "== fuzz"
bash "$root/scripts/fuzz.sh"
build_and_test x86 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86.cmake"
build_and_test x64 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x64.cmake"
echo "== packages"
bash "$root/tests/package/run.sh"
echo "All test suites passed."

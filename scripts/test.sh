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

. "$root/scripts/presets.sh"
cd "$root"  # where the build and test presets are found

jobs=$(nproc)
build_and_test() {  # a preset of CMakePresets.json: configured, built and tested
  local preset=$1 dir
  echo "== $preset"
  dir=$(configure_preset "$preset")
  cmake --build --preset "$preset" -j "$jobs" >"$dir/build.log" 2>&1 || { cat "$dir/build.log"; return 1; }
  ctest --preset "$preset" -j "$jobs"
}

build_and_test native
build_and_test native-sanitized
echo "== memcheck"
PALLWICK_MEMCHECK_BUILD="$root/build/native" bash "$root/scripts/memcheck.sh"
echo "== fuzz"
bash "$root/scripts/fuzz.sh"
build_and_test mingw-x86
build_and_test mingw-x64
echo "== packages"
bash "$root/tests/package/run.sh"
echo "All test suites passed."

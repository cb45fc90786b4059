#!/usr/bin/env bash
# Runs every test: the native unit tests (plainly, under AddressSanitizer/UBSan and under valgrind
# memcheck), the fuzz targets for a bounded time, then for each Windows architecture the unit tests,
# the Win32 service tests and the end-to-end tests under Wine, and last the release packages (made by
# scripts/package.sh, installed, upgraded, repaired and removed under Wine) and the DLLs they ship.
# Each build is a workflow preset of CMakePresets.json (configure, build, test); CMAKE_BUILD_PARALLEL_LEVEL
# and CTEST_PARALLEL_LEVEL set the jobs (default: every processor).
# Installs whatever Debian packages are missing first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"

. "$root/scripts/wine-env.sh"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

cd "$root"  # where the presets are found

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$CMAKE_BUILD_PARALLEL_LEVEL}
mkdir -p "$root/build"
build_and_test() {  # a workflow preset of CMakePresets.json: configured, built and tested
  local preset=$1 log=$root/build/workflow-$1.log
  echo "== $preset"
  cmake --workflow --preset "$preset" >"$log" 2>&1 || { cat "$log"; return 1; }
  sed -n '/^Executing workflow step .*: test preset/,$p' "$log"  # the tests' own report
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
# The release builds the packages were made from: what they ship holds no bench code.
for preset in mingw-x86-release mingw-x64-release; do ctest --preset "$preset" -L package; done
echo "All test suites passed."

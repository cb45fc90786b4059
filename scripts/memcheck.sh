#!/usr/bin/env bash
# Runs every native unit suite under valgrind memcheck: exits non-zero on any memory error or leak
# (definite, indirect or possible). Builds the native suites with g++ (RelWithDebInfo) first.
#   PALLWICK_MEMCHECK_BUILD  build folder (default build/memcheck)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PALLWICK_MEMCHECK_BUILD:-$root/build/memcheck}

mkdir -p "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/memcheck-configure.log" 2>&1 ||
  { cat "$build/memcheck-configure.log"; exit 1; }
suites=()  # one program per layer that has tests
for layer in component listing items; do
  compgen -G "$root/tests/unit/${layer}_*.cpp" >/dev/null && suites+=("unit_$layer")
done
cmake --build "$build" --target "${suites[@]}" >"$build/memcheck-build.log" 2>&1 ||
  { cat "$build/memcheck-build.log"; exit 1; }

# The suites run side by side; each reports when all have finished.
declare -A pids
for suite in "${suites[@]}"; do
  log="$build/memcheck-$suite.log"
  valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect,possible \
    --errors-for-leak-kinds=definite,indirect,possible --error-exitcode=1 --log-file="$log" \
    "$build/tests/unit/$suite" --gtest_brief=1 >"$log.out" 2>&1 &
  pids[$suite]=$!
done

failed=0
for suite in "${suites[@]}"; do
  log="$build/memcheck-$suite.log"
  if wait "${pids[$suite]}"; then
    echo "$suite: clean ($(grep -m1 -o 'ERROR SUMMARY: [0-9]* errors' "$log"), $(grep -o '\[  PASSED  \] [0-9]* tests' "$log.out"))"
  else
    failed=1
    echo "$suite: FAILED ($(grep -m1 -o 'ERROR SUMMARY: .*' "$log"); $(grep -m1 -o 'definitely lost: .*' "$log" || true)) see $log"
  fi
done
exit "$failed"

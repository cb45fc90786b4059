#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz, apart from the main g++ build) and runs each
# for a bounded time on its committed corpus (read only) plus a fresh temporary one. Prints one line
# per target; exits non-zero when a target crashes, fails a property or does not build.
#   PALLWICK_FUZZ_SECONDS  seconds per target (default 20)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
seconds=${PALLWICK_FUZZ_SECONDS:-20}
targets=(path wildcard value_text keyed_collection snapshot_reader)

mkdir -p "$build"
cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" >"$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build/logs" "$build/artifacts"

# The targets run side by side; each writes new inputs only into its temporary corpus.
declare -A pids
for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target"
  "$build/fuzz_$target" -max_total_time="$seconds" -timeout=10 -max_len=4096 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
    "$scratch/$target" "$root/tests/fuzz/corpus/$target" >"$build/logs/$target.log" 2>&1 &
  pids[$target]=$!
done

failed=0
for target in "${targets[@]}"; do
  log="$build/logs/$target.log"
  if wait "${pids[$target]}"; then status=ok; else status=FAILED; failed=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  committed=$(find "$root/tests/fuzz/corpus/$target" -type f | wc -l)
  found=$(find "$scratch/$target" -type f | wc -l)
  line="fuzz_$target: $status, ${runs:-?} runs in ${seconds} s, corpus $committed committed + $found new"
  if [ "$status" != ok ]; then
    line+=" ($(grep -m1 -E 'ERROR|property failed|runtime error|disagrees' "$log" || echo "see $log"))"
  fi
  echo "$line"
done
[ "$failed" -eq 0 ] || { echo "Fuzzing found a problem; logs and inputs under $build/{logs,artifacts}"; exit 1; }

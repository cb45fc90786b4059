#!/usr/bin/env bash
# Runs one Windows program under the project's Wine prefix; CMake's cross-compiling emulator.
# The last run to finish waits for the prefix's wineserver to save its registry and exit, so no Wine
# process outlives a test run; runs side by side share one server until the last of them is done.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
mkdir -p "$(dirname "$WINEPREFIX")"
exec 8>"${WINEPREFIX%/}.running"
flock -s 8
( flock 9; ensure_prefix ) 9>"${WINEPREFIX%/}.lock"
program=$1; shift
status=0
"$(wine_for "$program")" "$program" "$@" || status=$?
if flock -xn 8; then wineserver -w || true; fi
exit "$status"

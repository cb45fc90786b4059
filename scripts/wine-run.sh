#!/usr/bin/env bash
# Runs one Windows program under the project's Wine prefix; CMake's cross-compiling emulator.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
( flock 9; ensure_prefix ) 9>"${WINEPREFIX%/}.lock"
program=$1; shift
exec "$(wine_for "$program")" "$program" "$@"

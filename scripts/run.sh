#!/usr/bin/env bash
# The tree report: builds the x86 and x64 DLLs, registers both in the project's private Wine prefix and
# runs examples/tree-report.vbs through cscript over DIR (default: a sample tree the script makes).
# Usage: scripts/run.sh [DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"

. "$root/scripts/wine-env.sh"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
ensure_prefix
. "$root/scripts/presets.sh"

for arch in x86 x64; do
  dir=$(configure_preset "mingw-$arch")
  cmake --build "$dir" --target Pallwick -j "$(nproc)" >/dev/null
  dll="$dir/src/automation/Pallwick.dll"
  "$(wine_for "$dll")" regsvr32 /s "$(winepath -w "$dll" 2>/dev/null)"
done

args=()
if [ $# -gt 0 ]; then
  args+=("$(winepath -w "$(realpath -m "$1")" 2>/dev/null)")
fi
dll="$root/build/x64/src/automation/Pallwick.dll"
"$(wine_for "$dll")" cscript //nologo "$(winepath -w "$root/examples/tree-report.vbs" 2>/dev/null)" "${args[@]}"

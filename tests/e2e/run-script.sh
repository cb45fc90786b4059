#!/usr/bin/env bash
# Runs one end-to-end step under the project's Wine prefix with the tools of one architecture: a
# 32-bit program must use the 32-bit regsvr32 and cscript (syswow64), a 64-bit one the 64-bit tools
# (system32), because each sees its own registry view.
#   run-script.sh x86|x64 register|unregister <dll>
#   run-script.sh x86|x64 suite <script> [arguments]   a test suite: must close with "N passed, 0 failed"
# Wine's VBScript has no ExecuteGlobal, so a VBScript suite's helpers (its "' include:" line, files
# beside it) are put in front of it in one temporary script.
#   run-script.sh x86|x64 script <script> [arguments]  any script; its exit status is the step's
#   run-script.sh x86|x64 client <program> <dll>       a test program given the DLL's Windows path
set -uo pipefail
. "$(dirname "$0")/../../scripts/wine-env.sh"
arch=$1 action=$2
shift 2
case $arch in
  x86) tools=syswow64 ;;
  x64) tools=system32 ;;
  *) echo "run-script.sh: unknown architecture '$arch'" >&2; exit 2 ;;
esac
tool() { echo "$WINEPREFIX/drive_c/windows/$tools/$1"; }
# A suite may run under another copy of the script host (one with an application manifest beside it).
script_host=${PALLWICK_SCRIPT_HOST:-$(tool cscript.exe)}
windows_path() { local p=$1; echo "Z:${p//\//\\}"; }
run=$repo_root/scripts/wine-run.sh

case $action in
  register) exec "$run" "$(tool regsvr32.exe)" /s "$(windows_path "$1")" ;;
  unregister) exec "$run" "$(tool regsvr32.exe)" /u /s "$(windows_path "$1")" ;;
  client) exec "$run" "$1" "$(windows_path "$2")" ;;
  script)
    script=$1; shift
    "$run" "$(tool cscript.exe)" //nologo "$(windows_path "$script")" "$@" 2>&1 | tr -d '\r'
    exit "${PIPESTATUS[0]}" ;;
  suite)
    script=$1 suite_name=$(basename "$1"); shift
    log=$(mktemp)
    trap 'rm -f "$log" "${combined:-}"' EXIT
    includes=$(sed -n "s/^' include: //p" "$script" | tr -d '\r')
    if [ -n "$includes" ]; then
      combined=$(mktemp --suffix=".$(basename "$script")")
      for name in $includes; do cat "$(dirname "$script")/$name"; echo; done > "$combined"
      cat "$script" >> "$combined"
      script=$combined
    fi
    "$run" "$script_host" //nologo "$(windows_path "$script")" "$@" 2>&1 | tr -d '\r' | tee "$log"
    status=${PIPESTATUS[0]}
    # A suite that stops on a script error never prints its closing line.
    if ! tail -n 1 "$log" | grep -Eq '^[0-9]+ passed, 0 failed$'; then
      echo "run-script.sh: $suite_name did not close with 'N passed, 0 failed' (exit $status)" >&2
      exit 1
    fi
    exit "$status" ;;
  *) echo "run-script.sh: unknown action '$action'" >&2; exit 2 ;;
esac

#!/bin/bash
# Dependencies point one way: the core and the operations include no adapter and nothing of the
# automation layer, and the adapters include none of the operations. Prints each offending include.
set -u
src=$(cd "$(dirname "$0")/../src" && pwd)
status=0
offend() {  # offend <folders> <pattern>
  local hits
  hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($2)" $1 2>/dev/null)
  if [ -n "$hits" ]; then
    echo "$hits"
    status=1
  fi
}
cd "$src"
offend "component listing items" "platform/|automation/"
offend "platform" "listing/|items/|automation/"
[ $status -eq 0 ] && echo "layers: every include points one way"
exit $status

#!/bin/bash
# Dependencies point one way (docs/design.md, "Layers"): automation -> com, listing, items, scan -> component,
# with the Win32 adapter beside them; inside the core, tricks -> files -> collection -> names -> ports -> base. Prints each include that breaks a rule and fails if there is one.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
# offend <rule> <folders under src/> <included path pattern> [allowed path pattern]
offend() {
  local hits
  hits=$(cd "$root/src" && grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($3)" $2 2>/dev/null |
         grep -vE "[\"<](${4:-^$})")
  if [ -n "$hits" ]; then
    echo "$1:"
    echo "$hits"
    status=1
  fi
}
windows_headers='(windows|win[a-z0-9]*|unknwn|objbase|objidl|oaidl|ocidl|oleauto|ole2|olectl|wtypes|shlwapi|shellapi|wrl/[a-z_]+)\.h>'

offend "the core includes nothing above it" component "listing/|items/|scan/|platform/|com/|automation/|runtime/"
# The core's rooms, lowest first: each includes only the rooms below it, and only what sits above the
# core includes the Tricks state.
rooms=(base ports names collection files)
for ((i = 0; i < ${#rooms[@]}; i++)); do
  above=$(IFS='|'; echo "${rooms[*]:i+1}")
  offend "the core's ${rooms[i]} room includes no room above it" "component/${rooms[i]}" \
    "component/(${above:+$above/|}tricks\.h)"
done
offend "listing and items include neither each other nor what sits above the core" listing "items/|scan/|platform/|com/|automation/|runtime/"
offend "listing and items include neither each other nor what sits above the core" items "listing/|scan/|platform/|com/|automation/|runtime/"
offend "the scan includes only the core" scan "listing/|items/|platform/|com/|automation/|runtime/"
offend "the portable code includes no Windows header" "component listing items scan" "$windows_headers"
offend "the adapters include only the core" platform "listing/|items/|com/|automation/|runtime/"
offend "the COM plumbing knows nothing of the product" com "listing/|items/|scan/|automation/|runtime/"
offend "the runtime glue includes nothing of the project but the resource owners" runtime \
  "component/|listing/|items/|scan/|platform/|com/|automation/" "platform/win32/raii\.h"
offend "the product's code includes nothing of the tests" "component listing items scan platform com automation runtime" "support/"
[ $status -eq 0 ] && echo "layers: every include points one way"
exit $status

#!/bin/bash
# Dependencies point one way (docs/design.md, "Layers"): automation -> com, listing, items, actions, watch -> changes ->
# scan -> component (actions -> scan too), inside automation module -> watch -> scan -> tricks -> shared, with the Win32 adapter beside them; inside the core, tricks -> files -> collection ->
# names -> ports -> base; the DLL and its registration share the identifiers, and registration knows
# nothing of the DLL. Prints each include that breaks a rule and fails if there is one.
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

offend "the core includes nothing above it" component "listing/|items/|scan/|changes/|actions/|watch/|platform/|com/|automation/|identity/|runtime/"
# The core's rooms, lowest first: each includes only the rooms below it, and only what sits above the
# core includes the Tricks state.
rooms=(base ports names collection files)
for ((i = 0; i < ${#rooms[@]}; i++)); do
  above=$(IFS='|'; echo "${rooms[*]:i+1}")
  offend "the core's ${rooms[i]} room includes no room above it" "component/${rooms[i]}" \
    "component/(${above:+$above/|}tricks\.h)"
done
offend "listing and items include neither each other nor the scan or what sits above the core" listing "items/|scan/|changes/|actions/|watch/|platform/|com/|automation/|identity/|runtime/"
offend "listing and items include neither each other nor the scan or what sits above the core" items "listing/|scan/|changes/|actions/|watch/|platform/|com/|automation/|identity/|runtime/"
offend "the scan includes only the core" scan "listing/|items/|changes/|actions/|watch/|platform/|com/|automation/|identity/|runtime/"
offend "the changes include only the core and the scan" changes "listing/|items/|actions/|watch/|platform/|com/|automation/|identity/|runtime/"
offend "the actions include only the core and the scan" actions "listing/|items/|changes/|watch/|platform/|com/|automation/|identity/|runtime/"
offend "the watch includes only the core, the scan and the changes" watch "listing/|items/|actions/|platform/|com/|automation/|identity/|runtime/"
offend "the portable code includes no Windows header" "component listing items scan changes actions watch" "$windows_headers"
offend "the adapters include only the core" platform "listing/|items/|changes/|actions/|watch/|com/|automation/|identity/|runtime/"
offend "the COM plumbing knows nothing of the product but the core's vocabulary" com \
  "component/|listing/|items/|scan/|changes/|actions/|watch/|automation/|identity/|runtime/" "component/base/"
offend "the runtime glue includes nothing of the project but the resource owners" runtime \
  "component/|listing/|items/|scan/|changes/|actions/|watch/|platform/|com/|automation/|identity/" "platform/win32/raii\.h"
offend "the identifiers include nothing of the project" identity "[a-z_]+/"
offend "registration knows nothing of the DLL it registers" automation/module/registration "automation/" \
  "automation/module/registration/"
# The automation rooms: what the object families share, then Tricks's family (with the collection and
# description Scan's results use too), then Scan's, then Watch's (whose results are Scan's change lists),
# then the module that exports them all.
offend "the shared automation room includes no object family" automation/shared "automation/(tricks|scan|watch|module)/"
offend "the Tricks family includes neither the Scan family nor the module" automation/tricks "automation/(scan|watch|module)/"
offend "the Scan family includes nothing of the module" automation/scan "automation/(watch|module)/"
offend "the Watch family includes nothing of the module" automation/watch "automation/module/"
offend "the product's code includes nothing of the tests" "component listing items scan changes actions watch platform com automation identity runtime" "support/"
# No two folders include each other: of every pair of folders under src/, at most one includes the other.
doors=$(cd "$root/src" && grep -rnoE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"[a-z_0-9/]+/[a-z_0-9.]+\"" . |
        sed -E 's|^\./(.*)/[^/]+:[0-9]+:.*"(.*)/[^/]+"$|\1 \2|' | awk '$1 != $2' | sort -u)
while read -r from to; do
  [ -n "$from" ] || continue
  if grep -qx "$to $from" <<<"$doors" && [[ "$from" < "$to" ]]; then
    echo "$from/ and $to/ include each other:"
    (cd "$root/src" && grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$to/[a-z_0-9.]+\"" "$from" |
       grep -E "^$from/[^/]+:"
     grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$from/[a-z_0-9.]+\"" "$to" | grep -E "^$to/[^/]+:")
    status=1
  fi
done <<<"$doors"
[ $status -eq 0 ] && echo "layers: every include points one way"
exit $status

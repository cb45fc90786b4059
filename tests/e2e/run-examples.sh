#!/usr/bin/env bash
# Runs the example scripts under the script host of one architecture against a registered Pallwick.dll
# and checks what they print and do, on a temporary tree.
#   run-examples.sh x86|x64 BUILD_DIR
# BUILD_DIR holds src/automation/Pallwick.dll of that architecture, already registered in the Wine
# prefix that scripts/wine-env.sh names (PALLWICK_WINEPREFIX). Wine's script host binds no event
# handlers, so events.vbs is only checked for saying so; tree-report.ps1 needs PowerShell and is not run.
set -uo pipefail
if [ $# -ne 2 ] || { [ "$1" != x86 ] && [ "$1" != x64 ]; }; then
  echo "usage: run-examples.sh x86|x64 BUILD_DIR" >&2
  exit 2
fi
arch=$1
build=$(cd "$2" && pwd) || exit 2
. "$(dirname "$0")/../../scripts/wine-env.sh"
examples=$repo_root/examples
dll=$build/src/automation/Pallwick.dll
[ -f "$dll" ] || { echo "run-examples.sh: no $dll" >&2; exit 2; }

# The DLL's own loader picks the script host of its architecture and with it the registry view the
# DLL was registered in.
loader=$(wine_for "$dll")
case $arch/$loader in
  x86/wine | x64/*wine64) ;;
  *) echo "run-examples.sh: $dll is not an $arch DLL" >&2; exit 2 ;;
esac

# Runs beside other users of the prefix: the last one to finish waits for the wineserver to exit.
mkdir -p "$(dirname "$WINEPREFIX")"
exec 8>"${WINEPREFIX%/}.running"
flock -s 8
( flock 9; ensure_prefix ) 9>"${WINEPREFIX%/}.lock"
work=$(mktemp -d)
finish() {
  rm -rf "$work"
  if flock -xn 8; then wineserver -w >/dev/null 2>&1 || true; fi
}
trap finish EXIT

win() { local p=$1; echo "Z:${p//\//\\}"; }

# run SCRIPT ARGS...: sets $out (the output, without carriage returns) and $status. The script runs in
# the directory $cwd.
out='' status=0 cwd=$work
run() {
  local script=$1; shift
  (cd "$cwd" && exec "$loader" cscript //nologo "$(win "$examples/$script")" "$@") >"$work/output" 2>/dev/null
  status=$?
  out=$(tr -d '\r' <"$work/output")
}

passed=0 failed=0
pass() { passed=$((passed + 1)); }
fail() {
  failed=$((failed + 1))
  echo "FAIL [$arch] $1"
  printf '%s\n' "$out" | sed 's/^/    | /'
}
# expect NAME STATUS REGEX...: the last run exited with STATUS and printed a line matching each REGEX.
expect() {
  local name=$1 want=$2; shift 2
  if [ "$status" != "$want" ]; then fail "$name: exit $status, expected $want"; return; fi
  local re
  for re in "$@"; do
    if ! grep -Eq -- "$re" <<<"$out"; then fail "$name: no line matching /$re/"; return; fi
  done
  pass
}
# holds NAME CONDITION...: a condition on the file system after the last run.
holds() {
  local name=$1; shift
  if "$@"; then pass; else fail "$name"; fi
}
bytes() { head -c "$2" /dev/zero | tr '\0' x >"$1"; }

# The tree: 6 files, 172 bytes, in 4 directories.
tree=$work/tree
mkdir -p "$tree/sub1/deep" "$tree/sub2" "$work/out" "$work/clean"
bytes "$tree/a.txt" 10; bytes "$tree/b.log" 20
bytes "$tree/sub1/c.txt" 30; bytes "$tree/sub1/d.txt" 5; bytes "$tree/sub1/deep/e.txt" 7
bytes "$tree/sub2/f.dat" 100
T=$(win "$tree")
T_re=${T//\\/\\\\}  # the tree's Windows path inside a regular expression

# find-files.vbs
run find-files.vbs "$T" '*.txt'
expect "find-files lists the .txt files under the tree with their total" 0 \
  "^4 files matching \*\.txt under $T_re, 52 bytes$" "^$T_re\\\\sub1\\\\deep\\\\e\.txt  7 bytes$"
run find-files.vbs "$T\\" '*.dat'
expect "find-files with a trailing separator" 0 "^1 file matching \*\.dat under $T_re, 100 bytes$"
run find-files.vbs "$T" '*.none'
expect "find-files without a match" 0 "^0 files matching \*\.none under $T_re, 0 bytes$"
run find-files.vbs "$T\\missing" '*'
expect "find-files reports a missing directory" 1 "^Failure while listing: 76 Path not found" "^1 failure reported$"
for bad in '/?' "$T"; do
  run find-files.vbs "$bad"
  expect "find-files prints its usage for '$bad'" 2 "^Usage: cscript //nologo find-files\.vbs DIR PATTERN"
done

# clean-by-pattern.vbs
C=$(win "$work/clean")
touch "$work/clean/x1.tmp" "$work/clean/x2.tmp" "$work/clean/keep.txt"
run clean-by-pattern.vbs "$C\\*.tmp"
expect "clean-by-pattern without /yes lists the matches" 0 "^Would delete 2 file\(s\):$" \
  "^  ${C//\\/\\\\}\\\\x1\.tmp$" "^Nothing deleted"
holds "clean-by-pattern without /yes deletes nothing" \
  test -f "$work/clean/x1.tmp" -a -f "$work/clean/x2.tmp" -a -f "$work/clean/keep.txt"
run clean-by-pattern.vbs "$C\\*.tmp" /yes
expect "clean-by-pattern /yes deletes the matches" 0 "^Deleting 2 file\(s\):$" "^Deleted 2 file\(s\)\.$"
holds "clean-by-pattern /yes deleted exactly the matching files" \
  test ! -e "$work/clean/x1.tmp" -a ! -e "$work/clean/x2.tmp" -a -f "$work/clean/keep.txt"
run clean-by-pattern.vbs "$C\\*.tmp" /yes
expect "clean-by-pattern when nothing matches" 0 "^Nothing matches "
run clean-by-pattern.vbs "$C\\" /yes
expect "clean-by-pattern refuses a pattern without a name part" 2 "^The pattern must end in a file name"
holds "clean-by-pattern refused to delete anything" test -f "$work/clean/keep.txt"
run clean-by-pattern.vbs '/?'
expect "clean-by-pattern prints its usage" 2 "^Usage: cscript //nologo clean-by-pattern\.vbs PATTERN \[/yes\]"

# safe-copy.vbs
O=$(win "$work/out")
run safe-copy.vbs "$T\\sub2\\f.dat" "$O\\copy.dat"
expect "safe-copy copies a file" 0 "^Copied .*f\.dat to .*copy\.dat$"
holds "safe-copy made an identical copy" cmp -s "$tree/sub2/f.dat" "$work/out/copy.dat"
run safe-copy.vbs "$T\\a.txt" "$O\\copy.dat"
expect "safe-copy replaces an existing destination" 0 "^Copied .*a\.txt to .*copy\.dat \(replaced the file that was there\)$"
holds "safe-copy replaced the destination's contents" cmp -s "$tree/a.txt" "$work/out/copy.dat"
run safe-copy.vbs "$T\\sub1\\c.txt" "$O\\"
expect "safe-copy into a folder keeps the name" 0 "^Copied .*c\.txt to .*out\\\\c\.txt$"
holds "safe-copy into a folder made the copy" cmp -s "$tree/sub1/c.txt" "$work/out/c.txt"
run safe-copy.vbs "$T\\nothing.txt" "$O\\x.txt"
expect "safe-copy reports a missing source" 1 "^Not copied: the source .*nothing\.txt does not exist \(ErrorNum 53, ErrorDesc \"File not found: "
holds "safe-copy made no file for a missing source" test ! -e "$work/out/x.txt"
run safe-copy.vbs "$T\\a.txt" "$T\\a.txt"
expect "safe-copy refuses to copy a file onto itself" 1 "^Not copied: .* \(ErrorNum 75, ErrorDesc \"Path/File access error"
holds "safe-copy onto itself left the file intact" test "$(wc -c <"$tree/a.txt")" -eq 10
run safe-copy.vbs '/?'
expect "safe-copy prints its usage" 2 "^Usage: cscript //nologo safe-copy\.vbs SOURCE DEST"

# tree-report.js: the same report as tree-report.vbs.
report_lines=("^Tree report for $T_re$" \
  "^ +2 +30  \.$" "^ +2 +35  \.\\\\sub1$" "^ +1 +7  \.\\\\sub1\\\\deep$" "^ +1 +100  \.\\\\sub2$" \
  "^Total +6 files +172 bytes in 4 directories$" "^No failures reported$")
run tree-report.js "$T"
expect "tree-report.js reports each directory and the totals" 0 "${report_lines[@]}"
cwd=$tree run tree-report.js
expect "tree-report.js reports the current directory by default" 0 "${report_lines[@]}"
run tree-report.js "$T\\missing"
expect "tree-report.js reports failures" 1 "^Total +0 files +0 bytes in 1 directories$" \
  "^Failures reported through ErrorNum:$" "^  DirScanRecursive: ErrorNum 76, Path not found" \
  "^  FileScanRecursive: ErrorNum 76, Path not found"
run tree-report.js '/?'
expect "tree-report.js prints its usage" 2 "^Usage: cscript //nologo tree-report\.js \[DIR\]"

# events.vbs: Wine's script host binds no handlers; the script must still parse, create the object
# and say so.
run events.vbs "$(win "$work")"
expect "events.vbs explains that this host binds no handlers" 1 "^This script host cannot bind event handlers"
run events.vbs '/?'
expect "events.vbs prints its usage" 2 "^Usage: cscript //nologo events\.vbs \[DIR\]"

# large-old-files.vbs, disk-usage.vbs and inventory-export.vbs: the Scan object.
touch -d '3 years ago' "$tree/sub2/f.dat" "$tree/b.log"
run large-old-files.vbs "$T" 50 365
expect "large-old-files finds the large file not changed for a year" 0 \
  " 100 bytes  $T_re\\\\sub2\\\\f\.dat$" "^1 file\(s\) of at least 50 bytes not modified in 365 days, 100 bytes in all$"
run large-old-files.vbs "$T" 1KB
expect "large-old-files with a size in KB" 0 "^0 file\(s\) of at least 1024 bytes not modified in 365 days"
run large-old-files.vbs "$T\\missing"
expect "large-old-files reports a directory it cannot read" 1 "^Not read: $T_re\\\\missing \(76 Path not found"
for bad in '/?' "$T 10XB"; do
  run large-old-files.vbs $bad
  expect "large-old-files prints its usage for '$bad'" 2 "^Usage: cscript //nologo large-old-files\.vbs DIR \[MINSIZE \[DAYS\]\]"
done
run disk-usage.vbs "$T"
expect "disk-usage sums each top directory's subtree and the whole" 0 \
  "^ +42 bytes +3 files  $T_re\\\\sub1$" "^ +100 bytes +1 files  $T_re\\\\sub2$" \
  "^ +172 bytes +6 files  $T_re \(3 directories below it\)$"
if grep -q 'deep' <<<"$out"; then fail "disk-usage prints nothing below DEPTH"; else pass; fi
run disk-usage.vbs "$T" 2
expect "disk-usage down to two levels" 0 "^ +7 bytes +1 files  $T_re\\\\sub1\\\\deep$"
run disk-usage.vbs '/?'
expect "disk-usage prints its usage" 2 "^Usage: cscript //nologo disk-usage\.vbs DIR \[DEPTH\]"
run inventory-export.vbs "$T" "$O\\inventory.csv" '*.txt;*.dat'
expect "inventory-export writes the matching files" 0 "^Wrote 5 row\(s\) to .*inventory\.csv, 152 bytes in all$"
holds "inventory-export wrote the header after a byte-order mark" \
  test "$(head -c 49 "$work/out/inventory.csv")" = $'\xEF\xBB\xBFPath,Name,Kind,Size,Modified,Attributes,Depth\r'
holds "inventory-export wrote a row per file" test "$(wc -l <"$work/out/inventory.csv")" -eq 6
run inventory-export.vbs "$T\\missing" "$O\\inventory.csv"
expect "inventory-export keeps the file when the export fails" 1 "^Nothing written \(76 Path not found"
holds "the earlier inventory is still there" test "$(wc -l <"$work/out/inventory.csv")" -eq 6
run inventory-export.vbs "$T" "$O\\x.csv" 'a\b'
expect "inventory-export refuses a filter with a separator" 2 "^The filter is not usable: Filter: "
run inventory-export.vbs '/?'
expect "inventory-export prints its usage" 2 "^Usage: cscript //nologo inventory-export\.vbs DIR OUT\.csv \[FILTER\]"

# clean-files-older-than.vbs and mirror-a-folder.vbs: the Scan object's tree actions.
M=$(win "$work/mirror")
run mirror-a-folder.vbs "$T" "$M" "$(win "$work/plan.csv")"
expect "mirror-a-folder without /yes plans the copy" 0 "^Would copy 6 file\(s\), 172 bytes; 0 up to date; 0 deleted" \
  "^Nothing changed \(add /yes\)$"
holds "mirror-a-folder without /yes made nothing" test ! -e "$work/mirror"
holds "mirror-a-folder wrote its plan" grep -q '^copy,.*,missing,would' "$work/plan.csv"
run mirror-a-folder.vbs "$T" "$M" /yes
expect "mirror-a-folder /yes copies the tree" 0 "^Copied 6 file\(s\), 172 bytes; 0 up to date; 0 deleted"
holds "mirror-a-folder made identical copies" cmp -s "$tree/sub1/deep/e.txt" "$work/mirror/sub1/deep/e.txt"
bytes "$work/mirror/sub2/stale.txt" 3
run mirror-a-folder.vbs "$T" "$M" /yes
expect "mirror-a-folder a second time copies nothing and deletes what the source lacks" 0 \
  "^Copied 0 file\(s\), 0 bytes; 6 up to date; 1 deleted from the backup$"
holds "mirror-a-folder deleted the stale file" test ! -e "$work/mirror/sub2/stale.txt" -a -f "$work/mirror/sub2/f.dat"
run mirror-a-folder.vbs "$T" "$T\\sub1" /yes
expect "mirror-a-folder refuses a backup inside the source" 2 "^Refused: "
run mirror-a-folder.vbs '/?'
expect "mirror-a-folder prints its usage" 2 "^Usage: cscript //nologo mirror-a-folder\.vbs SOURCE BACKUP"

O2=$work/old
mkdir -p "$O2/logs/2019" "$O2/keep"
bytes "$O2/logs/2019/a.log" 4; bytes "$O2/logs/new.log" 6; bytes "$O2/keep/b.txt" 8
touch -d '2 years ago' "$O2/logs/2019/a.log" "$O2/keep/b.txt"
run clean-files-older-than.vbs "$(win "$O2")" 365 '*.log'
expect "clean-files-older-than without /yes only counts" 0 "^Would delete 1 file\(s\), 4 bytes, and 1 empty folder\(s\); nothing deleted"
holds "clean-files-older-than without /yes deleted nothing" test -f "$O2/logs/2019/a.log"
run clean-files-older-than.vbs "$(win "$O2")" 365 '*.log' /yes
expect "clean-files-older-than /yes deletes the old matching files" 0 "^Deleted 1 file\(s\), 4 bytes, and 1 empty folder\(s\)$"
holds "clean-files-older-than left the new and the unmatched files" \
  test ! -e "$O2/logs/2019" -a -f "$O2/logs/new.log" -a -f "$O2/keep/b.txt"
run clean-files-older-than.vbs 'C:\' 1 /yes
expect "clean-files-older-than refuses a volume's root" 2 "^Refused: "
run clean-files-older-than.vbs '/?'
expect "clean-files-older-than prints its usage" 2 "^Usage: cscript //nologo clean-files-older-than\.vbs DIR DAYS"
# what-changed-since-yesterday.vbs: a first run, a day's changes, a run with none, a refused snapshot.
day=$work/day
mkdir -p "$day/old"
bytes "$day/keep.txt" 3; bytes "$day/edit.txt" 4; bytes "$day/gone.txt" 5; bytes "$day/old/r.txt" 6
D=$(win "$day") S=$(win "$work/out/day.pws") R=$(win "$work/out/today.csv")
D_re=${D//\\/\\\\}
run what-changed-since-yesterday.vbs "$D" "$S" "$R"
expect "what-changed's first run writes the snapshot" 0 "^First run: 5 entries of $D_re in "
holds "what-changed's first run wrote no CSV" test ! -e "$work/out/today.csv"
bytes "$day/new.txt" 1; rm "$day/gone.txt"; bytes "$day/edit.txt" 9; mv "$day/old" "$day/new"
run what-changed-since-yesterday.vbs "$D" "$S" "$R"
expect "what-changed reports the day's changes" 0 \
  "^4 change\(s\): 1 added, 1 removed, 1 modified, 1 moved; written to "
holds "what-changed wrote a row per change under its header" \
  test "$(head -1 "$work/out/today.csv" | tr -d '\r')" = $'\xEF\xBB\xBFKind,Path,OldPath,Size,OldSize,Modified,OldModified' -a \
  "$(wc -l <"$work/out/today.csv")" -eq 5
holds "what-changed told the move with both paths" \
  grep -q "^moved,$D_re\\\\new,$D_re\\\\old,0,0," "$work/out/today.csv"
run what-changed-since-yesterday.vbs "$D" "$S" "$R"
expect "what-changed after an update finds nothing new" 0 "^0 change\(s\): 0 added, 0 removed, 0 modified, 0 moved"
cp "$work/out/today.csv" "$work/out/kept.csv"
printf 'not a snapshot' >"$work/out/day.pws"
run what-changed-since-yesterday.vbs "$D" "$S" "$R"
expect "what-changed refuses a file that is no snapshot" 1 "^Not compared \(13 Type mismatch: "
holds "what-changed left the file and the CSV as they were" \
  test "$(cat "$work/out/day.pws")" = 'not a snapshot' -a -z "$(cmp "$work/out/today.csv" "$work/out/kept.csv")"
run what-changed-since-yesterday.vbs '/?'
expect "what-changed prints its usage" 2 "^Usage: cscript //nologo what-changed-since-yesterday\.vbs DIR SNAPSHOT OUT\.csv"

# process-each-file-that-arrives.vbs: what waits is moved at the start, what arrives once it is complete;
# the script ends after four seconds with nothing new.
inbox=$work/inbox
mkdir -p "$inbox" "$work/done"
bytes "$inbox/waiting.csv" 5; bytes "$inbox/other.txt" 2; bytes "$work/done/twice.csv" 1
(cd "$cwd" && exec timeout 180 "$loader" cscript //nologo "$(win "$examples/process-each-file-that-arrives.vbs")" \
  "$(win "$inbox")" "$(win "$work/done")" '*.csv' /for 4) >"$work/arrive.out" 2>/dev/null &
arriving=$!
for _ in $(seq 120); do [ -e "$work/done/waiting.csv" ] && break; sleep 0.5; done
bytes "$inbox/arrived.csv" 7; bytes "$inbox/twice.csv" 3
wait "$arriving"
status=$?
out=$(tr -d '\r' <"$work/arrive.out")
expect "process-each-file-that-arrives moves what waits and what arrives" 0 "^Moved 1 file\(s\), 5 bytes$" \
  "^Moved 1 file\(s\), 7 bytes$" "^Left 1 file\(s\) whose name is in the done folder already$"
holds "process-each-file-that-arrives moved the matching files only" \
  test -f "$work/done/waiting.csv" -a -f "$work/done/arrived.csv" -a ! -e "$inbox/arrived.csv" -a -f "$inbox/other.txt"
holds "process-each-file-that-arrives replaced nothing in the done folder" \
  test "$(wc -c <"$work/done/twice.csv")" -eq 1 -a -f "$inbox/twice.csv"
run process-each-file-that-arrives.vbs '/?'
expect "process-each-file-that-arrives prints its usage" 2 \
  "^Usage: cscript //nologo process-each-file-that-arrives\.vbs INBOX DONE \[PATTERN\] \[/for SECONDS\]"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

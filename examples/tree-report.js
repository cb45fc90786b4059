// tree-report.js: how much is in a directory tree, directory by directory, with Pallwick.Tricks: the
// same report as tree-report.vbs, in JScript.
//
//   cscript //nologo tree-report.js [DIR]
//
// DIR defaults to the current directory. For every directory of the tree the script prints the number
// of files and their summed size, then the totals, then any failure Pallwick reported. Hidden and
// system files and directories are left out, as Pallwick's listings leave them out. Pallwick records
// failures in ErrorNum, ErrorDesc and ErrorSrc instead of throwing, so the script clears ErrorNum
// before each call and looks at it afterwards. JScript passes every argument by value, so Pallwick's
// rewriting of path arguments never reaches the script's variables: the script trims the trailing
// separator itself to match the entries Pallwick makes. Exit code: 0 without failures, 1 with
// failures, 2 for bad arguments, 3 when Pallwick is not registered.

function usage() {
  WScript.Echo("Usage: cscript //nologo tree-report.js [DIR]\n" +
    "  For DIR (default: the current directory) and every directory below it, prints the number\n" +
    "  of files and their summed size in bytes, then the totals and any failures.");
  WScript.Quit(2);
}

var args = WScript.Arguments;
if (args.length > 1) usage();
var start = ".";
if (args.length == 1) {
  var a = args(0);
  if (a == "" || a.charAt(0) == "-" || a.charAt(0) == "/" && a.indexOf("/", 1) < 0 && a.indexOf("\\") < 0) usage();
  start = a;
}
var root = new ActiveXObject("Scripting.FileSystemObject").GetAbsolutePathName(start);
// Pallwick removes one trailing separator from a path argument ("C:\" becomes "C:"); so do we.
if (/[\\\/]$/.test(root)) root = root.substring(0, root.length - 1);

var tricks;
try {
  tricks = new ActiveXObject("Pallwick.Tricks");
} catch (e) {
  WScript.Echo("Pallwick.Tricks cannot be created (is Pallwick.dll registered for this host's bitness?)");
  WScript.Quit(3);
}

var failures = [];
// Remembers the failure a Pallwick call left in the error properties, then clears them for the next.
function noteFailure(operation) {
  if (tricks.ErrorNum != 0)
    failures.push(operation + ": ErrorNum " + tricks.ErrorNum + ", " + tricks.ErrorDesc + " (" + tricks.ErrorSrc + ")");
  tricks.ErrorNum = 0;
}

function rightAligned(value, width) {
  var text = String(value);
  while (text.length < width) text = " " + text;
  return text;
}

// Iterates a Pallwick collection in order.
function each(collection, visit) {
  for (var e = new Enumerator(collection); !e.atEnd(); e.moveNext()) visit(e.item());
}

// The summed size of the files directly in `dir`. GetProperties gives a directory's sum as text
// (" 1250"); a directory carrying further attributes is described like a file instead, and then its
// files are added up one by one (each a number: an integer, or a double from 2 GiB on).
function directorySize(dir, files) {
  tricks.GetProperties(dir);
  noteFailure("GetProperties " + dir);
  var size = tricks.ThisItem.ItemSize;
  if (typeof size == "string") return Number(size.replace(/^ +/, ""));
  var total = 0;
  for (var i = 0; i < files.length; i++) {
    tricks.GetProperties(files[i]);
    noteFailure("GetProperties " + files[i]);
    size = tricks.ThisItem.ItemSize;
    if (typeof size == "number") total += size;
  }
  return total;
}

tricks.ErrorNum = 0;
// The start directory, then every directory below it, parents before their children.
tricks.DirScanRecursive(root);
noteFailure("DirScanRecursive");
var dirs = [root];
each(tricks.DirList, function (dir) { dirs.push(dir); });

// Every file of the tree, grouped by the directory it is in ("\" before each key keeps the keys apart
// from the names every object has).
tricks.FileScanRecursive(root, "*.*");
noteFailure("FileScanRecursive");
var filesByDir = {};
for (var i = 0; i < dirs.length; i++) filesByDir["\\" + dirs[i].toLowerCase()] = [];
each(tricks.FileList, function (file) {
  var list = filesByDir["\\" + file.substring(0, file.lastIndexOf("\\")).toLowerCase()];
  if (list) list.push(file);
});

WScript.Echo("Tree report for " + root);
WScript.Echo("");
WScript.Echo("   Files        Bytes  Directory");
var totalFiles = 0, totalBytes = 0;
for (var i = 0; i < dirs.length; i++) {
  var files = filesByDir["\\" + dirs[i].toLowerCase()];
  var size = directorySize(dirs[i], files);
  totalFiles += files.length;
  totalBytes += size;
  WScript.Echo(rightAligned(files.length, 8) + rightAligned(size, 13) + "  ." + dirs[i].substring(root.length));
}
WScript.Echo("   -----  -----------");
WScript.Echo("Total " + rightAligned(totalFiles, 2) + " files " + rightAligned(totalBytes, 6) + " bytes in " +
             dirs.length + " directories");

if (failures.length == 0) {
  WScript.Echo("No failures reported");
} else {
  WScript.Echo("Failures reported through ErrorNum:");
  for (var i = 0; i < failures.length; i++) WScript.Echo("  " + failures[i]);
  WScript.Quit(1);
}

// tree-report.js: for a directory and every directory below it, the number of files and their summed
// size, then the totals and any failures Pallwick reported.
//
//   cscript //nologo tree-report.js [DIR]
//
// DIR defaults to the current directory. Hidden and system files and directories are left out, as
// Pallwick's listings leave them out. JScript passes every argument by value, so Pallwick's rewriting
// of path arguments never reaches the script's variables: the script trims the trailing separator
// itself to match the entries Pallwick makes. Exit code: 0 without failures, 1 with failures, 2 for bad
// arguments, 3 when Pallwick is not registered.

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
  if (a == "" || a.charAt(0) == "/" && a.indexOf("/", 1) < 0 && a.indexOf("\\") < 0 || a.charAt(0) == "-") usage();
  start = a;
}
var root = new ActiveXObject("Scripting.FileSystemObject").GetAbsolutePathName(start);
// Pallwick removes one trailing separator from a path argument ("C:\" becomes "C:"); so do we.
if (/[\\\/]$/.test(root)) root = root.substring(0, root.length - 1);

var t;
try {
  t = new ActiveXObject("Pallwick.Tricks");
} catch (e) {
  WScript.Echo("Pallwick.Tricks cannot be created (is Pallwick.dll registered for this host's bitness?)");
  WScript.Quit(3);
}

var failures = [];
// Runs one call with ErrorNum reset first, and keeps the failure it leaves (the last, if several).
function checked(what, call) {
  t.ErrorNum = 0;
  var result = call();
  if (t.ErrorNum != 0) failures.push(what + ": " + t.ErrorNum + " " + t.ErrorDesc);
  return result;
}

// The directories: the start, then every directory below it in pre-order.
checked("DirScanRecursive", function () { t.DirScanRecursive(root); });
var dirs = [root];
var stats = {};  // "\" + directory text -> { files, bytes }
for (var e = new Enumerator(t.DirList); !e.atEnd(); e.moveNext()) dirs.push(e.item());
for (var i = 0; i < dirs.length; i++) stats["\\" + dirs[i]] = { files: 0, bytes: 0 };

// The files of all of them, each counted in its own directory with its size.
checked("FileScanRecursive", function () { t.FileScanRecursive(root, "*"); });
for (var e = new Enumerator(t.FileList); !e.atEnd(); e.moveNext()) {
  var file = e.item();
  var entry = stats["\\" + file.substring(0, file.lastIndexOf("\\"))];
  if (!entry) continue;  // a directory that changed between the two listings
  entry.files++;
  checked("GetProperties " + file, function () { t.GetProperties(file); });
  // A Long, or a Double for files of 2 GiB and more.
  entry.bytes += Number(t.ThisItem.ItemSize);
}

function pad(text, width) {
  text = String(text);
  while (text.length < width) text = " " + text;
  return text;
}

WScript.Echo("Tree report for " + root);
WScript.Echo(pad("Files", 8) + pad("Bytes", 16) + "  Directory");
var totalFiles = 0, totalBytes = 0;
for (var i = 0; i < dirs.length; i++) {
  var s = stats["\\" + dirs[i]];
  totalFiles += s.files;
  totalBytes += s.bytes;
  WScript.Echo(pad(s.files, 8) + pad(s.bytes, 16) + "  " + dirs[i]);
}
WScript.Echo("Total: " + dirs.length + " directories, " + totalFiles + " files, " + totalBytes + " bytes");
if (failures.length == 0) {
  WScript.Echo("No failures reported.");
} else {
  WScript.Echo("Failures reported: " + failures.length);
  for (var i = 0; i < failures.length; i++) WScript.Echo("  " + failures[i]);
  WScript.Quit(1);
}

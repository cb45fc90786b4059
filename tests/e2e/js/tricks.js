// Every member of Pallwick.Tricks through JScript's late binding: arguments go by value, results
// arrive as JScript values.
eval(new ActiveXObject("Scripting.FileSystemObject")
         .OpenTextFile(WScript.ScriptFullName.replace(/[^\\]*$/, "assert.js")).ReadAll());

var root = makeSampleTree("js");

function argumentsAreNotRewritten() {
  var t = new ActiveXObject("Pallwick.Tricks");
  var p = root + "\\";
  t.DirScanRecursive(p);
  checkEqual(root + "\\", p, "DirScanRecursive leaves a JScript variable alone");
  check(sameSet([root + "\\A", root + "\\A\\A1", root + "\\B"], entries(t.DirList)),
        "entries are built on the normalised copy: " + entries(t.DirList).join("|"));
  var f = "*.txt";
  t.FileScanSimple(p, f);
  checkEqual(root + "\\", p, "FileScanSimple leaves strDir alone");
  checkEqual(root + "\\a.txt", t.FileList.Item(1), "one separator between directory and name");
  var q = root + "\\a.txt\\";
  check(t.IsExists(q), "IsExists strips the separator of its copy");
  checkEqual(root + "\\a.txt\\", q, "IsExists leaves the variable alone");
  checkEqual(0, t.ErrorNum, "nothing recorded");
}

function collectionsReadAsScriptsExpect() {
  var t = new ActiveXObject("Pallwick.Tricks");
  t.DirScanSimple(root);
  var list = t.DirList;
  checkEqual(2, entries(list).length, "two entries");
  checkEqual(list.Item(1), t.DirList(1), "DirList(1) is DirList.Item(1)");
  var listed = entries(list);
  checkEqual(2, listed.length, "the enumerator visits every entry");
  for (var i = 0; i < listed.length; i++) checkEqual(list.Item(i + 1), listed[i], "enumerator element " + (i + 1));
  var removed = t.RemoveFromDirList("\\A");
  checkEqual(1, removed, "RemoveFromDirList answers a number");
  checkEqual(root + "\\B", list.Item(1), "the entry left");
  t.CleanDirList();
  checkEqual(0, entries(list).length, "CleanDirList empties the object the script holds");
}

// JScript reads a member without parentheses as a property.
function countReadsAsAProperty() {
  var t = new ActiveXObject("Pallwick.Tricks");
  t.DirScanSimple(root);
  var count;
  try { count = t.DirList.Count; } catch (e) { count = "exception 0x" + (e.number >>> 0).toString(16); }
  checkEqual(2, count, "t.DirList.Count");
}

function fileScansList() {
  var t = new ActiveXObject("Pallwick.Tricks");
  t.FileScanRecursive(root, "*.txt");
  // The start directory first, then A and A\A1 in pre-order (B holds nothing).
  checkEqual([root + "\\a.txt", root + "\\A\\a1.txt", root + "\\A\\A1\\deep.txt"].join("|"),
             entries(t.FileList).join("|"), "every .txt of the tree, directory by directory");
  t.CleanFileList();
  checkEqual(0, entries(t.FileList).length, "CleanFileList");
  t.FileScanSimple(root, "*.*");
  check(sameSet([root + "\\a.txt", root + "\\b.log"], entries(t.FileList)), "FileScanSimple of the start");
}

function propertiesHaveTheirTypes() {
  var t = new ActiveXObject("Pallwick.Tricks");
  t.GetProperties(root + "\\a.txt");
  var item = t.ThisItem;
  checkEqual(root + "\\a.txt", item.FullName, "FullName");
  checkEqual(10, item.ItemSize, "a file's ItemSize is a number");
  checkEqual("Archive", item.Attr, "Attr");
  // Wine's JScript cannot apply typeof to a VT_DATE; a date converts to a Date, and text would not.
  var modified = new Date(item.LastModified);
  check(!isNaN(modified.getTime()), "LastModified converts to a Date");
  check(Math.abs(modified - new Date(fso.GetFile(root + "\\a.txt").DateLastModified)) <= 2000,
        "LastModified is the file's time");
  t.GetProperties(root + "\\A");
  checkEqual(" 3", item.ItemSize, "a directory's ItemSize is text");
  checkEqual("Directory or folder", item.Attr, "a directory's Attr");
}

function fileOperationsAnswerBooleans() {
  var t = new ActiveXObject("Pallwick.Tricks");
  checkEqual(true, t.IsExists(root + "\\b.log"), "IsExists of a file");
  checkEqual(false, t.IsExists(root + "\\nope"), "IsExists of nothing");
  checkFailure(t, 53, "File not found", "IsExists of nothing");
  checkEqual(true, t.CopyFile(root + "\\copy.log", root + "\\b.log"), "CopyFile, destination first");
  check(fso.FileExists(root + "\\copy.log"), "the copy exists");
  checkEqual(true, t.DeleteFromDisk(root + "\\copy.*"), "DeleteFromDisk of the copy");
  check(!fso.FileExists(root + "\\copy.log"), "the copy is gone");
  checkEqual(false, t.DeleteFromDisk(root + "\\copy.*"), "DeleteFromDisk without a match");
  checkFailure(t, 53, "File not found", "DeleteFromDisk without a match");
  checkEqual(false, t.CopyFile(root + "\\copy.log", root + "\\nope"), "CopyFile of a missing source");
  checkEqual(-1, t.ErrorNum, "missing source: ErrorNum");
  checkEqual("Source File does not exist", t.ErrorDesc, "missing source: ErrorDesc");
  checkEqual(undefined, t.CreateNewDirectory(root + "\\made"), "CreateNewDirectory answers nothing");
  check(fso.FolderExists(root + "\\made"), "the directory exists");
  t.CreateNewDirectory(root + "\\made");
  checkFailure(t, 75, "Path/File access error", "CreateNewDirectory of an existing directory");
}

function errorNumOutOfRangeThrows() {
  var t = new ActiveXObject("Pallwick.Tricks");
  t.ErrorNum = 9;
  var threw = false;
  try { t.ErrorNum = 40000; } catch (e) { threw = true; }
  check(threw, "assigning 40000 throws");
  checkEqual(9, t.ErrorNum, "ErrorNum unchanged");
  t.ErrorDesc = "d";
  t.ErrorSrc = "s";
  checkEqual("d", t.ErrorDesc, "ErrorDesc put");
  checkEqual("s", t.ErrorSrc, "ErrorSrc put");
  var d = new ActiveXObject("Pallwick.ItemDesc");
  d.FullName = "x";
  d.ItemSize = 7;
  checkEqual("x", d.FullName, "ItemDesc.FullName put");
  checkEqual(7, d.ItemSize, "ItemDesc.ItemSize put");
}

// Arguments of any kind go by value: a String object, NaN and a number are taken in their text form
// and nothing is thrown back at the script, whatever the normalisation made of its copy.
function byValueArgumentsOfEveryKindAreAccepted() {
  var t = new ActiveXObject("Pallwick.Tricks");
  var threw = "";
  try { t.DirScanSimple(new String(root + "\\")); } catch (e) { threw = "0x" + (e.number >>> 0).toString(16); }
  checkEqual("", threw, "DirScanSimple(new String(path)) throws nothing");
  var plain = new ActiveXObject("Pallwick.Tricks");
  plain.DirScanSimple(root);
  checkEqual(entries(plain.DirList).join("|"), entries(t.DirList).join("|"), "the String object's text was listed");
  t.ErrorNum = 0;
  threw = "";
  try { t.DirScanSimple(NaN); } catch (e) { threw = "0x" + (e.number >>> 0).toString(16); }
  checkEqual("", threw, "DirScanSimple(NaN) throws nothing");
  var p = root + "\\a.txt";
  threw = "";
  try { t.GetProperties(new String(p)); } catch (e) { threw = "0x" + (e.number >>> 0).toString(16); }
  checkEqual("", threw, "GetProperties(new String(path)) throws nothing");
  checkEqual(p, t.ThisItem.FullName, "ThisItem describes the String object's path");
  checkEqual(10, t.ThisItem.ItemSize, "and its size");
  threw = "";
  try { t.FileScanSimple(new String(root), new String("*.log")); } catch (e) { threw = "0x" + (e.number >>> 0).toString(16); }
  checkEqual("", threw, "FileScanSimple with two String objects throws nothing");
  checkEqual(root + "\\b.log", t.FileList.Item(1), "the filter object's text was used");
}

runGroup(argumentsAreNotRewritten);
runGroup(collectionsReadAsScriptsExpect);
runGroup(countReadsAsAProperty);
runGroup(fileScansList);
runGroup(propertiesHaveTheirTypes);
runGroup(fileOperationsAnswerBooleans);
runGroup(errorNumOutOfRangeThrows);
runGroup(byValueArgumentsOfEveryKindAreAccepted);
fso.DeleteFolder(root, true);
finish();

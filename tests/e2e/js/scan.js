// Pallwick.Scan through JScript's late binding: Enumerator over Find, leaving the loop early, what the
// results found, and settings refused as the exceptions JScript sees.
eval(new ActiveXObject("Scripting.FileSystemObject")
         .OpenTextFile(WScript.ScriptFullName.replace(/[^\\]*$/, "assert.js")).ReadAll());

var root = makeSampleTree("jsscan");

function newSortedScan() {
  var s = new ActiveXObject("Pallwick.Scan");
  s.Sorted = true;
  return s;
}

function walked(results) {
  var paths = [];
  for (var e = new Enumerator(results); !e.atEnd(); e.moveNext()) paths.push(e.item().Path.substr(root.length + 1));
  return paths.join("|");
}

function enumeratorWalksTheTree() {
  var s = newSortedScan();
  s.Kind = 3;
  var results = s.Find(root);
  checkEqual("A|A\\A1|A\\A1\\deep.txt|A\\a1.txt|a.txt|B|b.log", walked(results), "entries in name order");
  checkEqual(4, results.FilesFound, "FilesFound");
  checkEqual(25, results.BytesFound, "BytesFound");
  checkEqual(3, results.DirectoriesFound, "DirectoriesFound");
  checkEqual(true, results.Finished, "Finished");
  var first = new Enumerator(s.Find(root)).item();
  checkEqual("A", first.Name, "the first entry's Name");
  checkEqual(true, first.IsDirectory, "IsDirectory");
  checkEqual(0, first.Depth, "Depth");
  checkEqual("number", typeof first.Size, "Size");
  // Wine's JScript takes no date value (E_NOTIMPL): Modified is read in the VBScript suite.
}

function breakEndsTheWalk() {
  var s = newSortedScan();
  var results = s.Find(root);
  var seen = 0;
  for (var e = new Enumerator(results); !e.atEnd(); e.moveNext()) {
    if (++seen === 3) break;
  }
  e = null;
  CollectGarbage();
  checkEqual(3, results.FilesFound, "FilesFound where it stopped");
  checkEqual(false, results.Finished, "not Finished");
  checkEqual("A\\A1\\deep.txt|A\\a1.txt|a.txt|b.log", walked(results), "walks anew");
}

function cancelInTheLoop() {
  var s = newSortedScan();
  var results = s.Find(root);
  var seen = 0;
  for (var e = new Enumerator(results); !e.atEnd(); e.moveNext()) {
    seen++;
    s.Cancel();
  }
  checkEqual(1, seen, "entries");
  checkEqual(true, results.Cancelled, "Cancelled");
}

function badSettingsThrow() {
  var s = new ActiveXObject("Pallwick.Scan");
  var cases = [["MaxDepth", "x", 13, -1], ["MinSize", -5, 5, -1], ["Kind", 4, 5, 1], ["Filter", "a\\b", 5, "*"],
               ["ProgressInterval", -3, 5, 500], ["RawCsv", "maybe", 13, false]];
  for (var i = 0; i < cases.length; i++) {
    var c = cases[i], number = 0, message = "";
    try { s[c[0]] = c[1]; } catch (e) { number = e.number & 0xFFFF; message = e.message; }
    checkEqual(c[2], number, c[0] + " = " + show(c[1]));
    check(message.indexOf(c[0] + ": ") === 0, c[0] + " described: " + show(message));
    checkEqual(c[3], s[c[0]], c[0] + " kept");
  }
}

function missingRootIsOneFailure() {
  var s = new ActiveXObject("Pallwick.Scan");
  var results = s.Find(root + "\\none");
  checkEqual("", walked(results), "nothing reported");
  checkEqual(1, results.Failures.Count, "one failure");
  checkEqual(76, results.Failures.Item(1).Number, "Path not found");
  checkEqual("Path not found: " + root + "\\none", results.Failures.Item(1).Description, "the directory named");
  checkEqual(false, results.Finished, "not Finished");
  checkFailure(s, 76, "Path not found", "error properties");
}

runGroup(enumeratorWalksTheTree);
runGroup(breakEndsTheWalk);
runGroup(cancelInTheLoop);
runGroup(badSettingsThrow);
runGroup(missingRootIsOneFailure);
fso.DeleteFolder(root, true);
finish();

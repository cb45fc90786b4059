// Checks and temp trees for the JScript suites, loaded by eval of this file's text at global scope.
// Each group of checks is a function run by runGroup: an exception ends that group as one failure.
var passedCount = 0, failedCount = 0, groupName = "";
var fso = new ActiveXObject("Scripting.FileSystemObject");

function show(value) {
  if (value === null) return "null";
  if (typeof value === "string") return '"' + value + '"';
  return String(value) + " (" + typeof value + ")";
}

function check(condition, what) {
  if (condition) { passedCount++; return; }
  failedCount++;
  WScript.Echo("FAIL [" + groupName + "] " + what);
}

// Equal in value and in JScript type.
function checkEqual(expected, actual, what) {
  if (typeof expected === typeof actual && expected === actual) { passedCount++; return; }
  failedCount++;
  WScript.Echo("FAIL [" + groupName + "] " + what + ": expected " + show(expected) + ", got " + show(actual));
}

function checkFailure(t, number, descriptionStart, what) {
  checkEqual(number, t.ErrorNum, what + ": ErrorNum");
  check(String(t.ErrorDesc).indexOf(descriptionStart) === 0,
        what + ": ErrorDesc " + show(t.ErrorDesc) + " starts with " + show(descriptionStart));
  checkEqual("Pallwick", t.ErrorSrc, what + ": ErrorSrc");
}

function runGroup(group) {
  groupName = group.toString().match(/function\s+(\w+)/)[1];
  try {
    group();
  } catch (e) {
    failedCount++;
    WScript.Echo("FAIL [" + groupName + "] stopped by exception 0x" + (e.number >>> 0).toString(16) + ": " + e.message);
  }
}

function finish() {
  WScript.Echo(passedCount + " passed, " + failedCount + " failed");
  WScript.Quit(failedCount > 0 ? 1 : 0);
}

function newTempDir(label) {
  var path;
  do {
    path = fso.GetSpecialFolder(2) + "\\pallwick-" + label + "-" + Math.floor(Math.random() * 1000000);
  } while (fso.FolderExists(path));
  fso.CreateFolder(path);
  return path;
}

function makeFile(path, size) {
  var stream = fso.CreateTextFile(path, true);
  stream.Write(new Array(size + 1).join("x"));
  stream.Close();
}

// root\a.txt (10), root\b.log (5), root\A\a1.txt (3), root\A\A1\deep.txt (7), root\B (empty)
function makeSampleTree(label) {
  var root = newTempDir(label);
  makeFile(root + "\\a.txt", 10);
  makeFile(root + "\\b.log", 5);
  fso.CreateFolder(root + "\\A");
  makeFile(root + "\\A\\a1.txt", 3);
  fso.CreateFolder(root + "\\A\\A1");
  makeFile(root + "\\A\\A1\\deep.txt", 7);
  fso.CreateFolder(root + "\\B");
  return root;
}

// The entries of a collection through its enumerator.
function entries(list) {
  var result = [];
  for (var e = new Enumerator(list); !e.atEnd(); e.moveNext()) result.push(e.item());
  return result;
}

// Wine's JScript sorts concatenated strings wrongly, so the sets are compared without sorting.
function sameSet(expected, actual) {
  if (expected.length !== actual.length) return false;
  for (var i = 0; i < expected.length; i++) {
    var found = false;
    for (var j = 0; j < actual.length; j++) if (expected[i] === actual[j]) found = true;
    if (!found) return false;
  }
  return true;
}

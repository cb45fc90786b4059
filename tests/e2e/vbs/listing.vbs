' DirScanRecursive, DirScanSimple, RemoveFromDirList, CleanDirList, FileScanSimple, FileScanRecursive
' and CleanFileList through late binding, on a temp tree.
' include: assert.vbs fixture.vbs

Dim root
root = MakeSampleTree("listing")

' Position of `entry` in `list`, 0 when absent.
Function PositionOf(list, entry)
  Dim i
  PositionOf = 0
  For i = 1 To list.Count
    If list(i) = entry Then PositionOf = i
  Next
End Function

Sub DirScanRecursiveWalksTheTree
  Dim t, p, a
  Set t = CreateObject("Pallwick.Tricks")
  p = root & "\"
  CheckEqual Empty, t.DirScanRecursive(p), "result"
  CheckEqual root, p, "the script's variable loses its trailing separator"
  CheckEqual 3, t.DirList.Count, "every directory below the start, not the start itself"
  Check SameSet(root & "\A|" & root & "\A\A1|" & root & "\B", Entries(t.DirList)), _
        "entries are start, separator, name: " & Entries(t.DirList)
  a = PositionOf(t.DirList, root & "\A")
  Check a > 0 And a < 3, "A listed before the end"
  If a > 0 And a < 3 Then CheckEqual root & "\A\A1", t.DirList(a + 1), "A's subtree follows A (pre-order)"
  CheckEqual t.DirList.Item(1), t.DirList(1), "DirList(1) is DirList.Item(1)"
  CheckEqual 0, t.ErrorNum, "nothing recorded"

  ' Walking the same tree again adds nothing and records the duplicate key of each directory.
  t.DirScanRecursive root
  CheckEqual 3, t.DirList.Count, "second scan adds nothing"
  CheckFailure t, 457, "This key is already associated", "second scan"
End Sub

Sub ParenthesisedArgumentIsPassedByValue
  Dim t, q
  Set t = CreateObject("Pallwick.Tricks")
  q = root & "\"
  t.DirScanRecursive (q)
  CheckEqual root & "\", q, "a parenthesised argument keeps its separator"
  CheckEqual 3, t.DirList.Count, "the scan ran on the normalised copy"
  CheckEqual 0, PositionOf(t.DirList, root & "\\A"), "no doubled separator in the entries"
  Check PositionOf(t.DirList, root & "\A") > 0, "entries built on the normalised copy"
End Sub

Sub DirScanSimpleListsOneLevel
  Dim t, p
  Set t = CreateObject("Pallwick.Tricks")
  p = root & "/"
  CheckEqual Empty, t.DirScanSimple(p), "result"
  CheckEqual root, p, "a trailing slash is removed too"
  Check SameSet(root & "\A|" & root & "\B", Entries(t.DirList)), "only the first level: " & Entries(t.DirList)
  CheckEqual 0, t.ErrorNum, "nothing recorded"
  t.DirScanSimple p
  CheckEqual 2, t.DirList.Count, "second scan adds nothing"
  CheckFailure t, 457, "This key is already associated", "second scan"
End Sub

Sub MissingDirectoryIsRecorded
  Dim t, missing
  missing = root & "\nope"
  Set t = CreateObject("Pallwick.Tricks")
  t.DirScanRecursive missing
  CheckFailure t, 76, "Path not found", "DirScanRecursive of a missing directory"
  Set t = CreateObject("Pallwick.Tricks")
  t.DirScanSimple missing
  CheckFailure t, 76, "Path not found", "DirScanSimple of a missing directory"
  CheckEqual 0, t.DirList.Count, "nothing added"
  Set t = CreateObject("Pallwick.Tricks")
  t.FileScanSimple missing, "*.*"
  CheckFailure t, 76, "Path not found", "FileScanSimple of a missing directory"
  t.ErrorNum = 0
  t.FileScanRecursive missing, "*.*"
  CheckFailure t, 76, "Path not found", "FileScanRecursive of a missing directory"
  CheckEqual 0, t.FileList.Count, "FileScanRecursive adds nothing"
End Sub

Sub ForEachEnumeratesInOrder
  Dim t, entry, i
  Set t = CreateObject("Pallwick.Tricks")
  t.DirScanRecursive root
  i = 0
  For Each entry In t.DirList
    i = i + 1
    CheckEqual t.DirList.Item(i), entry, "For Each element " & i
  Next
  CheckEqual 3, i, "For Each visits every entry"
End Sub

Sub RemoveFromDirListCountsRemovals
  Dim t, s, removed
  Set t = CreateObject("Pallwick.Tricks")
  t.DirScanRecursive root
  s = "\A"
  removed = t.RemoveFromDirList(s)
  CheckType "Integer", removed, "result"
  CheckEqual 2, removed, "A and A\A1 removed (adjacent entries)"
  CheckEqual "\A", s, "the argument is read, never written"
  CheckEqual root & "\B", t.DirList(1), "B is left"
  CheckEqual 0, CInt(t.RemoveFromDirList("\b")), "letter case matters"
  CheckEqual 0, CInt(t.RemoveFromDirList(Null)), "Null matches nothing"
  CheckEqual 1, t.DirList.Count, "after the Null call"
  CheckEqual 1, CInt(t.RemoveFromDirList("")), "the empty text matches every entry"
  CheckEqual 0, t.DirList.Count, "emptied"
  CheckEqual 0, CInt(t.RemoveFromDirList("")), "empty list"
  CheckEqual 0, t.ErrorNum, "nothing recorded"
End Sub

Sub CleanListsEmptyTheHeldObject
  Dim t, dirs, files
  Set t = CreateObject("Pallwick.Tricks")
  t.DirScanRecursive root
  t.FileScanSimple root, "*.*"
  Set dirs = t.DirList
  Set files = t.FileList
  CheckEqual Empty, t.CleanDirList(), "CleanDirList result"
  CheckEqual Empty, t.CleanFileList(), "CleanFileList result"
  CheckEqual 0, dirs.Count, "the script's DirList reference sees the list empty"
  CheckEqual 0, files.Count, "the script's FileList reference sees the list empty"
  Check t.DirList Is dirs, "DirList is still the same object"
  Check t.FileList Is files, "FileList is still the same object"
  t.CleanDirList
  t.CleanFileList
  CheckEqual 0, t.ErrorNum, "cleaning empty lists records nothing"
End Sub

Sub FileScanSimpleMatchesTheFilter
  Dim t, d, f
  Set t = CreateObject("Pallwick.Tricks")
  d = root & "\"
  f = "*.txt"
  CheckEqual Empty, t.FileScanSimple(d, f), "result"
  CheckEqual root, d, "strDir loses its trailing separator"
  CheckEqual "*.txt", f, "strFilter unchanged"
  CheckEqual root & "\a.txt", Entries(t.FileList), "one match, no sub-directory entered"
  t.FileScanSimple d, "*.*"
  Check SameSet(root & "\a.txt|" & root & "\a.txt|" & root & "\b.log", Entries(t.FileList)), _
        "a second listing appends; no directory listed: " & Entries(t.FileList)
  t.FileScanSimple d, "*.zip"
  CheckEqual 3, t.FileList.Count, "no match adds nothing"
  CheckEqual 0, t.ErrorNum, "no match records nothing"
End Sub

' The files of the start directory first, then those of each sub-directory in pre-order.
Sub FileScanRecursiveOrder
  Dim t, d, f, dirs, i, k, dir, file, want, got
  Set t = CreateObject("Pallwick.Tricks")
  d = root & "\"
  f = "*.*"
  CheckEqual Empty, t.FileScanRecursive(d, f), "result"
  CheckEqual root, d, "strDir loses its trailing separator"
  CheckEqual "*.*", f, "strFilter unchanged"
  CheckEqual 4, t.FileList.Count, "every file of the tree"
  ' The walker's order, as DirScanRecursive reports it for the same tree.
  t.DirScanRecursive root
  dirs = root & "|" & Entries(t.DirList)
  k = 1
  For Each dir In Split(dirs, "|")
    want = ""
    For Each file In fso.GetFolder(dir).Files
      If want <> "" Then want = want & "|"
      want = want & dir & "\" & file.Name
    Next
    got = ""
    For i = k To k + fso.GetFolder(dir).Files.Count - 1
      If i <= t.FileList.Count Then
        If got <> "" Then got = got & "|"
        got = got & t.FileList(i)
      End If
    Next
    Check SameSet(want, got), "files of " & dir & " from position " & k & ": " & got
    k = k + fso.GetFolder(dir).Files.Count
  Next

  t.CleanFileList
  t.FileScanRecursive root, "*.txt"
  Check SameSet(root & "\a.txt|" & root & "\A\a1.txt|" & root & "\A\A1\deep.txt", Entries(t.FileList)), _
        "directories are searched whatever their names: " & Entries(t.FileList)
  t.FileScanRecursive root, "*.txt"
  CheckEqual 6, t.FileList.Count, "a second call appends every file again"
  CheckEqual 0, t.ErrorNum, "nothing recorded"
End Sub

Sub SetDirListToNothing
  Dim t, earlier, other
  Set t = CreateObject("Pallwick.Tricks")
  t.DirScanRecursive root
  Set earlier = t.DirList
  Set t.DirList = Nothing
  CheckEqual 0, t.DirList.Count, "a new empty DirList"
  Check Not (t.DirList Is earlier), "a different object"
  CheckEqual 3, earlier.Count, "the earlier reference keeps its entries"
  Set t.FileList = Nothing
  CheckEqual 0, t.FileList.Count, "a new empty FileList"

  ' Another object's DirList, assigned here, receives this object's scans.
  Set other = CreateObject("Pallwick.Tricks")
  Set other.DirList = earlier
  Check other.DirList Is earlier, "the assigned collection is kept"
  other.DirScanSimple root
  CheckEqual 3, earlier.Count, "A and B were already there"
  CheckFailure other, 457, "This key is already associated", "scan into another object's list"
End Sub

On Error Resume Next
BeginGroup "DirScanRecursiveWalksTheTree" : DirScanRecursiveWalksTheTree : EndGroup Err
BeginGroup "ParenthesisedArgumentIsPassedByValue" : ParenthesisedArgumentIsPassedByValue : EndGroup Err
BeginGroup "DirScanSimpleListsOneLevel" : DirScanSimpleListsOneLevel : EndGroup Err
BeginGroup "MissingDirectoryIsRecorded" : MissingDirectoryIsRecorded : EndGroup Err
BeginGroup "ForEachEnumeratesInOrder" : ForEachEnumeratesInOrder : EndGroup Err
BeginGroup "RemoveFromDirListCountsRemovals" : RemoveFromDirListCountsRemovals : EndGroup Err
BeginGroup "CleanListsEmptyTheHeldObject" : CleanListsEmptyTheHeldObject : EndGroup Err
BeginGroup "FileScanSimpleMatchesTheFilter" : FileScanSimpleMatchesTheFilter : EndGroup Err
BeginGroup "FileScanRecursiveOrder" : FileScanRecursiveOrder : EndGroup Err
BeginGroup "SetDirListToNothing" : SetDirListToNothing : EndGroup Err
On Error GoTo 0
RemoveTree root
Finish

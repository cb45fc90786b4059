' Faults under the operations: directories created and deleted by another process while the recursive
' listings walk them, copies onto targets that cannot be replaced, deletions that can remove only some
' of their matches. Run by run-guarded.sh with "churn": the scratch drive is the first argument, and a
' loop on the Linux side creates and removes directories under its work\churn meanwhile.
' include: assert.vbs
Dim fso, shell, drive, work
Set fso = CreateObject("Scripting.FileSystemObject")
Set shell = CreateObject("WScript.Shell")
drive = WScript.Arguments(0)
work = drive & "\work"

Sub WriteFile(path, text)
  Dim stream
  Set stream = fso.CreateTextFile(path, True)
  stream.Write text
  stream.Close
End Sub

Function ReadFile(path)
  ReadFile = fso.OpenTextFile(path).ReadAll
End Function

' Every call returns (a script error would end the group), in bounded time, with only the failures a vanishing directory can cause; every
' entry lies below the walked directory.
Sub WalksWhileTheTreeChanges
  Dim t, churn, p, started, rounds, slowest, took, numbers, entry, outside
  Check WScript.Arguments.Count > 1, "the driver runs the churn loop"
  churn = work & "\churn"
  Set t = CreateObject("Pallwick.Tricks")
  rounds = 0
  slowest = 0
  numbers = ""
  outside = 0
  started = Timer
  Do While Timer - started < 8
    t.ErrorNum = 0
    p = churn
    took = Timer
    If rounds Mod 2 = 0 Then t.DirScanRecursive p Else t.FileScanRecursive p, "*"
    took = Timer - took
    If took > slowest Then slowest = took
    If t.ErrorNum <> 0 And InStr(numbers, "|" & t.ErrorNum & "|") = 0 Then numbers = numbers & "|" & t.ErrorNum & "|"
    For Each entry In t.DirList
      If Left(entry, Len(churn) + 1) <> churn & "\" Then outside = outside + 1
    Next
    t.CleanDirList
    t.CleanFileList
    rounds = rounds + 1
  Loop
  WScript.Echo "walks under churn: " & rounds & " in 8 s, slowest " & Round(slowest, 3) & " s, failures seen " & numbers
  Check rounds > 10, "the walks finish (" & rounds & " rounds)"
  Check slowest < 5, "no walk takes long (" & slowest & " s)"
  CheckEqual 0, outside, "entries outside the walked directory"
  ' A directory that vanished is not found (76, 53); one removed while it is being read is, under Wine, a
  ' bad name (52); one the walk had not reached yet is simply missed.
  Check Replace(Replace(Replace(numbers, "|76|", ""), "|53|", ""), "|52|", "") = "", _
        "failures seen are 76, 53 or 52: " & numbers
  CheckEqual 0, t.DirList.Count, "CleanDirList empties the list"
End Sub

' A copy that cannot replace its destination leaves destination and source as they were.
Sub CopiesOntoTargetsThatCannotBeReplaced
  Dim t, src, ro, dir, r
  Set t = CreateObject("Pallwick.Tricks")
  src = work & "\source.txt"
  WriteFile src, "new content"
  ro = work & "\readonly.txt"
  WriteFile ro, "old content"
  fso.GetFile(ro).Attributes = 1
  r = t.CopyFile(ro, src)
  CheckEqual False, CBool(r), "onto a read-only file"
  CheckEqual 75, t.ErrorNum, "onto a read-only file: ErrorNum"
  CheckEqual "old content", ReadFile(ro), "the read-only file keeps its content"
  CheckEqual 1, fso.GetFile(ro).Attributes And 1, "and stays read-only"
  CheckEqual "new content", ReadFile(src), "the source keeps its content"

  dir = work & "\target"
  fso.CreateFolder dir
  WriteFile dir & "\inside.txt", "inside"
  t.ErrorNum = 0
  r = t.CopyFile(dir, src)
  CheckEqual False, CBool(r), "onto a directory"
  CheckEqual 75, t.ErrorNum, "onto a directory: ErrorNum"
  Check fso.FolderExists(dir), "the directory stays"
  CheckEqual "inside", ReadFile(dir & "\inside.txt"), "its file keeps its content"
  CheckEqual 1, fso.GetFolder(dir).Files.Count, "nothing added to it"

  ' Onto itself under another spelling.
  t.ErrorNum = 0
  r = t.CopyFile(work & "\.\SOURCE.TXT", src)
  CheckEqual False, CBool(r), "onto itself"
  CheckEqual 75, t.ErrorNum, "onto itself: ErrorNum"
  CheckEqual "new content", ReadFile(src), "the file keeps its content"
  ' No temporary copy is left beside the destinations.
  Dim f, leftovers
  leftovers = 0
  For Each f In fso.GetFolder(work).Files
    If InStr(f.Name, "pallwick") > 0 Then leftovers = leftovers + 1
  Next
  CheckEqual 0, leftovers, "temporary files left in the folder"
  fso.GetFile(ro).Attributes = 0
End Sub

' Read-only matches cannot be deleted: the others go, the failure is reported, the result is False.
Sub DeletionThatCanRemoveOnlySome
  Dim t, r, name, left
  Set t = CreateObject("Pallwick.Tricks")
  fso.CreateFolder work & "\del"
  For Each name In Array("p1.tmp", "p2.tmp", "p3.tmp", "p4.tmp", "keep.txt")
    WriteFile work & "\del\" & name, name
  Next
  fso.GetFile(work & "\del\p2.tmp").Attributes = 1
  fso.GetFile(work & "\del\p4.tmp").Attributes = 1
  r = t.DeleteFromDisk(work & "\del\p*.tmp")
  CheckEqual False, CBool(r), "the result"
  CheckEqual 70, t.ErrorNum, "ErrorNum"
  Check InStr(t.ErrorDesc, "p2.tmp") > 0 Or InStr(t.ErrorDesc, "p4.tmp") > 0, "ErrorDesc names a file left: " & t.ErrorDesc
  left = ""
  For Each name In Array("p1.tmp", "p2.tmp", "p3.tmp", "p4.tmp", "keep.txt")
    If fso.FileExists(work & "\del\" & name) Then left = left & name & " "
  Next
  CheckEqual "p2.tmp p4.tmp keep.txt ", left, "what is left"
End Sub

shell.CurrentDirectory = work
On Error Resume Next
BeginGroup "WalksWhileTheTreeChanges" : WalksWhileTheTreeChanges : EndGroup Err
BeginGroup "CopiesOntoTargetsThatCannotBeReplaced" : CopiesOntoTargetsThatCannotBeReplaced : EndGroup Err
BeginGroup "DeletionThatCanRemoveOnlySome" : DeletionThatCanRemoveOnlySome : EndGroup Err
On Error GoTo 0
Finish

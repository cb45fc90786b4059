' The Scan object through late binding, on a temp tree: its settings, For Each over Find (with and
' without Sorted and DirectoryTotals, ended early), what the results found, failures, Cancel from the
' loop body, WriteCsv, and WriteSnapshot with Changes.
' include: assert.vbs fixture.vbs

Dim root
root = MakeSampleTree("scan")

' The paths of a scan's entries relative to the root, "|"-joined, in the order they came.
Function Walked(results)
  Dim e, text
  text = ""
  For Each e In results
    If text <> "" Then text = text & "|"
    text = text & Mid(e.Path, Len(root) + 2)
  Next
  Walked = text
End Function

Function NewSortedScan()
  Set NewSortedScan = CreateObject("Pallwick.Scan")
  NewSortedScan.Sorted = True
End Function

Sub Defaults
  Dim s, name
  For Each name In Array("Pallwick.Scan", "Pallwick.Scan.1")
    Set s = CreateObject(name)
    CheckEqual "*", s.Filter, name & " Filter"
    CheckEqual "", s.ExcludeDirectories, name & " ExcludeDirectories"
    CheckEqual -1, s.MaxDepth, name & " MaxDepth"
    CheckEqual -1, s.MinSize, name & " MinSize"
    CheckEqual -1, s.MaxSize, name & " MaxSize"
    CheckEqual Empty, s.ModifiedAfter, name & " ModifiedAfter"
    CheckEqual Empty, s.ModifiedBefore, name & " ModifiedBefore"
    CheckEqual False, s.IncludeHidden, name & " IncludeHidden"
    CheckEqual 1, s.Kind, name & " Kind"
    CheckEqual False, s.Sorted, name & " Sorted"
    CheckEqual False, s.DirectoryTotals, name & " DirectoryTotals"
    CheckEqual False, s.FollowLinks, name & " FollowLinks"
    CheckEqual 500, s.ProgressInterval, name & " ProgressInterval"
    CheckEqual False, s.RawCsv, name & " RawCsv"
    CheckEqual 0, s.ErrorNum, name & " ErrorNum"
    Check s.LastResults Is Nothing, name & " LastResults before any export"
  Next
End Sub

Sub EntriesAndTheirFacts
  Dim s, results, e, seen
  Set s = NewSortedScan()
  Set results = s.Find(root)
  seen = 0
  For Each e In results
    seen = seen + 1
    If seen = 1 Then
      CheckEqual root & "\A\A1\deep.txt", e.Path, "Path"
      CheckEqual root & "\A\A1\deep.txt", "" & e, "Path is the default member"
      CheckEqual "deep.txt", e.Name, "Name"
      CheckEqual root & "\A\A1", e.Parent, "Parent"
      CheckEqual False, e.IsDirectory, "IsDirectory"
      CheckType "Long", e.Size, "Size"
      CheckEqual 7, e.Size, "Size"
      CheckType "Date", e.Modified, "Modified"
      Check Abs(CDbl(fso.GetFile(e.Path).DateLastModified) - CDbl(e.Modified)) * 86400 <= 2, "Modified is the file's"
      CheckEqual 32, e.Attributes, "Attributes"
      CheckEqual 2, e.Depth, "Depth"
      CheckEqual Empty, e.TotalFiles, "no totals without DirectoryTotals"
    End If
  Next
  CheckEqual 4, seen, "entries"
  CheckEqual 4, results.FilesFound, "FilesFound"
  CheckEqual 25, results.BytesFound, "BytesFound"
  CheckEqual 3, results.DirectoriesFound, "DirectoriesFound"
  CheckEqual True, results.Finished, "Finished"
  CheckEqual False, results.Cancelled, "Cancelled"
  CheckEqual 0, results.Failures.Count, "Failures"
End Sub

' Each setting and some of their combinations, on the sample tree, in name order.
Sub SettingsDecideWhatIsReported
  Dim cases, c, s, parts, i, pair
  ' settings as name=value pairs separated by "&" | the paths reported
  cases = Array( _
    "|A\A1\deep.txt|A\a1.txt|a.txt|b.log", _
    "Filter=*.txt|A\A1\deep.txt|A\a1.txt|a.txt", _
    "Filter=B*;deep*|A\A1\deep.txt|b.log", _
    "ExcludeDirectories=a1|A\a1.txt|a.txt|b.log", _
    "ExcludeDirectories=A|a.txt|b.log", _
    "MaxDepth=0|a.txt|b.log", _
    "MaxDepth=1|A\a1.txt|a.txt|b.log", _
    "MinSize=7|A\A1\deep.txt|a.txt", _
    "MaxSize=5|A\a1.txt|b.log", _
    "MinSize=4&MaxSize=9|A\A1\deep.txt|b.log", _
    "Kind=2|A|A\A1|B", _
    "Kind=3|A|A\A1|A\A1\deep.txt|A\a1.txt|a.txt|B|b.log", _
    "Kind=3&MaxDepth=0|A|a.txt|B|b.log", _
    "Kind=2&DirectoryTotals=True|A\A1|A|B", _
    "Kind=3&DirectoryTotals=True&Filter=*.log|b.log", _
    "Kind=3&DirectoryTotals=True&Filter=A*|A\A1|A\a1.txt|A|a.txt")
  For Each c In cases
    ' Wine's Split takes no count.
    parts = Array(Left(c, InStr(c, "|") - 1), Mid(c, InStr(c, "|") + 1))
    Set s = NewSortedScan()
    If parts(0) <> "" Then
      ' Wine's VBScript gives Empty for an element of a call's result: the pair is held first.
      For Each i In Split(parts(0), "&")
        pair = Split(i, "=")
        Select Case pair(0)
          Case "Filter": s.Filter = pair(1)
          Case "ExcludeDirectories": s.ExcludeDirectories = pair(1)
          Case "MaxDepth": s.MaxDepth = CLng(pair(1))
          Case "MinSize": s.MinSize = CDbl(pair(1))
          Case "MaxSize": s.MaxSize = CDbl(pair(1))
          Case "Kind": s.Kind = CLng(pair(1))
          Case "DirectoryTotals": s.DirectoryTotals = True
        End Select
      Next
    End If
    CheckEqual parts(1), Walked(s.Find(root)), "with " & parts(0)
  Next
End Sub

Sub DirectoryTotals
  Dim s, e, text
  Set s = NewSortedScan()
  s.Kind = 2
  s.DirectoryTotals = True
  text = ""
  For Each e In s.Find(root)
    text = text & e.Name & ":" & e.TotalFiles & "," & e.TotalBytes & "," & e.TotalDirectories & " "
    CheckType "Long", e.Size, e.Name & " Size"
    CheckEqual 0, e.Size, e.Name & " Size of a directory"
    CheckEqual True, e.IsDirectory, e.Name & " IsDirectory"
  Next
  CheckEqual "A1:1,7,0 A:2,10,1 B:0,0,0 ", text, "totals"
End Sub

Sub ModifiedBounds
  Dim s
  Set s = NewSortedScan()
  s.ModifiedAfter = Now + 1
  CheckEqual "", Walked(s.Find(root)), "nothing modified after tomorrow"
  s.ModifiedAfter = Empty
  CheckEqual Empty, s.ModifiedAfter, "Empty clears the bound"
  s.ModifiedBefore = Now + 1
  CheckType "Date", s.ModifiedBefore, "ModifiedBefore"
  CheckEqual "A\A1\deep.txt|A\a1.txt|a.txt|b.log", Walked(s.Find(root)), "everything modified before tomorrow"
  s.ModifiedBefore = Now - 1
  CheckEqual "", Walked(s.Find(root)), "nothing modified before yesterday"
End Sub

' Find holds the settings of its call; every enumeration reads the tree again.
Sub ResultsWalkAnewWithTheirOwnSettings
  Dim s, results
  Set s = NewSortedScan()
  s.Filter = "*.log"
  Set results = s.Find(root)
  s.Filter = "*.txt"
  CheckEqual "b.log", Walked(results), "the settings as at Find"
  MakeFile root & "\c.log", 1
  CheckEqual "b.log|c.log", Walked(results), "a file made since is seen"
  fso.DeleteFile root & "\c.log"
  CheckEqual "b.log", Walked(results), "and gone again"
End Sub

Sub ExitForInTheMiddle
  Dim s, results, e, seen
  Set s = NewSortedScan()
  Set results = s.Find(root)
  seen = 0
  For Each e In results
    seen = seen + 1
    If seen = 2 Then Exit For
  Next
  CheckEqual 2, seen, "entries before Exit For"
  CheckEqual 2, results.FilesFound, "FilesFound when it ended"
  CheckEqual False, results.Finished, "not Finished"
  CheckEqual False, results.Cancelled, "nor Cancelled"
  CheckEqual "A\A1\deep.txt|A\a1.txt|a.txt|b.log", Walked(results), "the next enumeration walks it all"
  CheckEqual True, results.Finished, "and Finished"
End Sub

Sub CancelFromTheLoopBody
  Dim s, results, e, seen
  Set s = NewSortedScan()
  Set results = s.Find(root)
  seen = 0
  For Each e In results
    seen = seen + 1
    s.Cancel
  Next
  CheckEqual 1, seen, "entries"
  CheckEqual True, results.Cancelled, "Cancelled"
  CheckEqual False, results.Finished, "Finished"
  s.Cancel
  CheckEqual 4, Len(Walked(results)) - Len(Replace(Walked(results), "|", "")) + 1, "a Cancel between scans stops none"
End Sub

Sub MissingRoot
  Dim s, results, f
  Set s = CreateObject("Pallwick.Scan")
  Set results = s.Find(root & "\none")
  CheckEqual "", Walked(results), "entries"
  CheckEqual 1, results.Failures.Count, "one failure"
  Set f = results.Failures(1)
  CheckEqual 76, f.Number, "its Number"
  CheckEqual root & "\none", f.Path, "its Path"
  CheckEqual "Path not found: " & root & "\none", f.Description, "its Description names the directory"
  CheckFailure s, 76, "Path not found", "the object's error properties"
  CheckEqual False, results.Finished, "not Finished"
  s.ErrorNum = 0
  CheckEqual 0, s.ErrorNum, "ErrorNum can be reset"
End Sub

' A wrong value fails the assignment with a clear description and leaves the setting as it was.
Sub BadSettings
  Dim s, cases, c, parts
  Set s = CreateObject("Pallwick.Scan")
  s.MaxDepth = 3
  s.MinSize = 10
  s.Kind = 2
  s.Filter = "*.txt"
  ' setting | value | error number | the setting's value after
  cases = Array(Array("MaxDepth", "x", 13, 3), Array("MaxDepth", -2, 5, 3), _
                Array("MinSize", -5, 5, 10), Array("MaxSize", "big", 13, -1), _
                Array("Kind", 4, 5, 2), Array("Kind", 0, 5, 2), _
                Array("Filter", "a\b", 5, "*.txt"), Array("ExcludeDirectories", "x/y", 5, ""), _
                Array("ProgressInterval", -1, 5, 500), Array("ModifiedAfter", "not a date", 13, Empty), _
                Array("IncludeHidden", "maybe", 13, False), Array("Sorted", "maybe", 13, False), _
                Array("MaxDepth", 3000000000, 6, 3), Array("Kind", "x", 13, 2))
  For Each c In cases
    On Error Resume Next
    Select Case c(0)
      Case "MaxDepth": s.MaxDepth = c(1)
      Case "MinSize": s.MinSize = c(1)
      Case "MaxSize": s.MaxSize = c(1)
      Case "Kind": s.Kind = c(1)
      Case "Filter": s.Filter = c(1)
      Case "ExcludeDirectories": s.ExcludeDirectories = c(1)
      Case "ProgressInterval": s.ProgressInterval = c(1)
      Case "ModifiedAfter": s.ModifiedAfter = c(1)
      Case "IncludeHidden": s.IncludeHidden = c(1)
      Case "Sorted": s.Sorted = c(1)
    End Select
    CheckEqual c(2), Err.Number, c(0) & " = " & Show(c(1)) & " error"
    Check InStr(Err.Description, c(0) & ": ") = 1, c(0) & " = " & Show(c(1)) & " description " & Show(Err.Description)
    CheckEqual "Pallwick", Err.Source, c(0) & " error source"
    Err.Clear
    On Error GoTo 0
    Select Case c(0)
      Case "MaxDepth": CheckEqual c(3), s.MaxDepth, "MaxDepth kept"
      Case "MinSize": CheckEqual c(3), s.MinSize, "MinSize kept"
      Case "MaxSize": CheckEqual c(3), s.MaxSize, "MaxSize kept"
      Case "Kind": CheckEqual c(3), s.Kind, "Kind kept"
      Case "Filter": CheckEqual c(3), s.Filter, "Filter kept"
      Case "ExcludeDirectories": CheckEqual c(3), s.ExcludeDirectories, "ExcludeDirectories kept"
      Case "ProgressInterval": CheckEqual c(3), s.ProgressInterval, "ProgressInterval kept"
      Case "ModifiedAfter": CheckEqual c(3), s.ModifiedAfter, "ModifiedAfter kept"
      Case "IncludeHidden": CheckEqual c(3), s.IncludeHidden, "IncludeHidden kept"
      Case "Sorted": CheckEqual c(3), s.Sorted, "Sorted kept"
    End Select
  Next
  CheckEqual 0, s.ErrorNum, "a refused setting is no failure of a scan"
  ' Values the platform converts are taken as converted.
  s.MaxDepth = "4"
  CheckEqual 4, s.MaxDepth, "MaxDepth from text"
  s.IncludeHidden = 1
  CheckEqual True, s.IncludeHidden, "IncludeHidden from a number"
End Sub

' A root or a destination without a usable text fails the call itself.
Sub BadRoots
  Dim s, results, rows
  Set s = CreateObject("Pallwick.Scan")
  On Error Resume Next
  Set results = s.Find(Null)
  CheckEqual 94, Err.Number, "Find(Null)"
  Err.Clear
  Set results = s.Find(root & Chr(0) & "\A")
  CheckEqual 52, Err.Number, "Find of a root holding a NUL"
  Err.Clear
  rows = s.WriteCsv(root, Null)
  CheckEqual 94, Err.Number, "WriteCsv to Null"
  Err.Clear
  On Error GoTo 0
End Sub

Sub WriteCsvExports
  Dim s, out, rows, text
  Set s = NewSortedScan()
  out = root & "\..\" & fso.GetFileName(root) & ".csv"
  rows = s.WriteCsv(root, out)
  CheckEqual 4, rows, "rows written"
  CheckEqual 4, s.LastResults.FilesFound, "LastResults.FilesFound"
  CheckEqual True, s.LastResults.Finished, "LastResults.Finished"
  text = fso.OpenTextFile(out).ReadAll
  Check InStr(text, "Path,Name,Kind,Size,Modified,Attributes,Depth" & vbCrLf) = 4, "header after the byte-order mark"
  Check InStr(text, root & "\a.txt,a.txt,file,10,") > 0, "a row " & Show(text)
  ' A failed export keeps the file there.
  CheckEqual 0, s.WriteCsv(root & "\none", out), "rows of a missing root"
  CheckEqual 76, s.ErrorNum, "its failure"
  CheckEqual text, fso.OpenTextFile(out).ReadAll, "the file kept"
  fso.DeleteFile out
End Sub

Sub SnapshotRoundTrip
  Dim s, snap, rows, c, ch, seen
  Set s = CreateObject("Pallwick.Scan")
  snap = root & "\..\" & fso.GetFileName(root) & ".pws"
  rows = s.WriteSnapshot(root, snap)
  CheckEqual 4, rows, "entries written"
  Set c = s.Changes(snap)
  CheckEqual True, c.Finished, "an untouched tree compared"
  CheckEqual 0, c.Added + c.Removed + c.Modified + c.Moved, "no changes"
  MakeFile root & "\new.txt", 2
  Set c = s.Changes(snap, True)
  CheckEqual 1, c.Added, "one added"
  CheckEqual False, c.Cancelled, "not cancelled"
  CheckEqual 0, c.Failures.Count, "nothing unreadable"
  seen = ""
  For Each ch In c
    seen = seen & ch.Kind & " " & Mid(ch.Path, Len(root) + 2) & " " & Mid(ch.OldPath, Len(root) + 2) & " " & _
           ch.IsDirectory & " " & ch.Size & " " & ch.OldSize & " " & ch.Attributes & " " & ch.OldAttributes
    Check ch.Modified = ch.OldModified, "an addition's times are its own"
  Next
  CheckEqual "added new.txt new.txt False 2 2 32 32", seen, "the change"
  CheckEqual 0, s.Changes(snap).Added, "replaced"
  fso.DeleteFile snap
  Set c = s.Changes(snap)
  CheckEqual False, c.Finished, "a missing snapshot"
  CheckEqual 53, s.ErrorNum, "its failure"
  fso.DeleteFile root & "\new.txt"
End Sub

On Error Resume Next
BeginGroup "Defaults" : Defaults : EndGroup Err
BeginGroup "EntriesAndTheirFacts" : EntriesAndTheirFacts : EndGroup Err
BeginGroup "SettingsDecideWhatIsReported" : SettingsDecideWhatIsReported : EndGroup Err
BeginGroup "DirectoryTotals" : DirectoryTotals : EndGroup Err
BeginGroup "ModifiedBounds" : ModifiedBounds : EndGroup Err
BeginGroup "ResultsWalkAnewWithTheirOwnSettings" : ResultsWalkAnewWithTheirOwnSettings : EndGroup Err
BeginGroup "ExitForInTheMiddle" : ExitForInTheMiddle : EndGroup Err
BeginGroup "CancelFromTheLoopBody" : CancelFromTheLoopBody : EndGroup Err
BeginGroup "MissingRoot" : MissingRoot : EndGroup Err
BeginGroup "BadSettings" : BadSettings : EndGroup Err
BeginGroup "BadRoots" : BadRoots : EndGroup Err
BeginGroup "WriteCsvExports" : WriteCsvExports : EndGroup Err
BeginGroup "SnapshotRoundTrip" : SnapshotRoundTrip : EndGroup Err
On Error GoTo 0
RemoveTree root
Finish

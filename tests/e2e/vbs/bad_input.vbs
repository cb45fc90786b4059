' Hostile arguments in every argument position of every public member: each call returns, leaves the
' error properties as the failure policy says, rewrites the script's variable only where the member
' normalises it, and touches nothing on disk but what it names. Run by run-guarded.sh, which passes the
' scratch drive ("S:") and checks the sentinels outside its work folder.
' include: assert.vbs fixture.vbs
Dim shell, drive, work
Set shell = CreateObject("WScript.Shell")
drive = WScript.Arguments(0)
work = drive & "\work"

Class PlainObject
  Public Field
End Class

' The inputs, each made afresh for every call. Texts holds each one's text form, Null where it has none.
Dim inputNames, inputTexts, longText
longText = String(100000, "a")
inputNames = Array("Empty", "Null", "empty text", "number", "Boolean", "date", "array", "Nothing", _
                   "ItemDesc", "class instance", "100,000 characters", "embedded NUL", "reserved characters", _
                   "device NUL", "device CON", "missing drive", "UNC path", "one separator", _
                   "relative file", "relative parent")
inputTexts = Array("", Null, "", CStr(5), CStr(True), CStr(#1/2/2003#), Null, Null, Null, Null, longText, _
                   "a" & Chr(0) & "b", "a<>|""b", "NUL", "CON", "Q:\x", "\\nosuchserver\share\x", "\", _
                   "sub\f.txt", "..\keepdir")

Sub MakeInput(index, value)
  Select Case index
    Case 0: value = Empty
    Case 1: value = Null
    Case 6: value = Array(1, "two")
    Case 7: Set value = Nothing
    Case 8: Set value = CreateObject("Pallwick.ItemDesc")
    Case 9: Set value = New PlainObject
    Case 3: value = 5
    Case 4: value = True
    Case 5: value = #1/2/2003#
    Case Else: value = inputTexts(index)
  End Select
End Sub

' The argument positions. Normalising ones get the text form less one trailing separator written back;
' "separator" ones are rewritten only when a separator goes; the others are never written.
Dim positions, rewriting
positions = Array("DirScanRecursive", "DirScanSimple", "RemoveFromDirList", "FileScanSimple strDir", _
                  "FileScanSimple strFilter", "FileScanRecursive strDir", "FileScanRecursive strFilter", _
                  "GetProperties", "CreateNewDirectory", "IsExists", "DeleteFromDisk", "CopyFile dstFile", _
                  "CopyFile srcFile")
rewriting = Array("normalise", "normalise", "never", "normalise", "never", "normalise", "never", "normalise", _
                  "never", "separator", "never", "never", "separator")

' What each call leaves: per input, one cell per position, "|"-separated. A cell is the ErrorNum after
' the call (0: nothing recorded), "/n" for the count RemoveFromDirList answers, "+" when the call makes
' the item its text names in the work folder, "-" when it deletes it, "~" when it replaces that file.
' A name longer than 255 characters is a bad name (52) wherever it stands. Some cells are the
' platform's own answers under Wine: making a directory "NUL" succeeds and makes nothing;
' the NUL and CON devices and a missing server refuse attribute queries as an invalid argument (5); a
' file named as a directory is a bad name (52). "" names no path (52) except where it is a listing's
' directory (the drive's root). After the switch point FileScanRecursive still records a failure.
Dim expected
expected = Array( _
  "0|0|0/2|0|0|0|0|52|52|52|52|52|-1", _
  "94|94|0/0|94|0|94|0|94|94|94|94|94|-1", _
  "0|0|0/2|0|0|0|0|52|52|52|52|52|-1", _
  "76|76|0/0|76|0|76|0|76|0+|53|53|0+|-1", _
  "76|76|0/0|76|0|76|0|76|0+|53|53|0+|-1", _
  "76|76|0/0|76|76|76|76|76|76|76|76|76|-1", _
  "52|52|13/2|52|52|52|52|13|13|13|13|13|-1", _
  "52|52|13/2|52|52|52|52|13|13|13|13|13|-1", _
  "52|52|13/2|52|52|52|52|13|13|13|13|13|-1", _
  "52|52|13/2|52|52|52|52|13|13|13|13|13|-1", _
  "52|52|0/0|52|52|52|52|52|52|52|52|52|-1", _
  "52|52|0/0|52|52|52|52|52|52|52|52|52|-1", _
  "52|52|0/0|52|0|52|0|52|52|52|53|52|-1", _
  "76|76|0/0|76|0|76|0|76|0|5|53|5|-1", _
  "76|76|0/0|76|0|76|0|76|5|5|53|5|-1", _
  "76|76|0/0|76|76|76|76|76|53|53|76|53|-1", _
  "76|76|0/0|76|76|76|76|76|76|5|76|5|-1", _
  "0|0|0/2|0|0|0|0|52|75|52|52|75|-1", _
  "52|52|0/0|52|0|52|76|0|75|0|0-|0~|0+", _
  "0|0|0/0|0|0|0|0|0|75|0|53|75|75")

' The work folder's fixed contents: a file the calls may copy and one the relative input names.
Sub PrepareWork()
  If Not fso.FolderExists(work & "\sub") Then fso.CreateFolder work & "\sub"
  If Not fso.FileExists(work & "\sub\f.txt") Then fso.CreateTextFile(work & "\sub\f.txt").Write "relative"
  If Not fso.FileExists(work & "\source.txt") Then fso.CreateTextFile(work & "\source.txt").Write "source"
End Sub

' Every entry of the scratch drive with its size, attributes and time, so any change shows.
' The entry `excluded` (a path, or "") is left out.
Function Snapshot(folder, excluded)
  Dim text, item
  ' (Wine's Folder has no Attributes.)
  text = folder.Path & ";"
  For Each item In folder.Files
    If StrComp(item.Path, excluded, vbTextCompare) <> 0 Then
      text = text & item.Path & "|" & item.Size & "|" & item.Attributes & "|" & CDbl(item.DateLastModified) & ";"
    End If
  Next
  For Each item In folder.SubFolders
    If StrComp(item.Path, excluded, vbTextCompare) <> 0 Then text = text & Snapshot(item, excluded)
  Next
  Snapshot = text
End Function

Function Describe(value)
  If IsObject(value) Then
    ' Wine's TypeName fails on Nothing.
    If value Is Nothing Then Describe = "Nothing" Else Describe = "<" & TypeName(value) & ">"
  ElseIf IsArray(value) Then
    Describe = "array"
  ElseIf VarType(value) = vbString Then
    Describe = "String " & Len(value) & " """ & Left(Replace(value, Chr(0), "\0"), 30) & """"
  Else
    Describe = Show(value)
  End If
End Function

' Same kind and value; an object the same object; an array the same elements.
Function SameValue(a, b)
  SameValue = False
  If IsObject(a) Or IsObject(b) Then
    If IsObject(a) And IsObject(b) Then SameValue = (a Is b)
  ElseIf VarType(a) <> VarType(b) Then
  ElseIf IsArray(a) Then
    ' (Wine's VBScript has no Join.)
    If UBound(a) = UBound(b) Then
      Dim i
      SameValue = True
      For i = 0 To UBound(a)
        If VarType(a(i)) <> VarType(b(i)) Or a(i) <> b(i) Then SameValue = False
      Next
    End If
  ElseIf IsNull(a) Or IsEmpty(a) Then
    SameValue = True
  Else
    SameValue = (a = b)
  End If
End Function

Function TrimmedText(text)
  TrimmedText = text
  If Len(text) > 0 Then
    If Right(text, 1) = "\" Or Right(text, 1) = "/" Then TrimmedText = Left(text, Len(text) - 1)
  End If
End Function

Function ConventionalText(number)
  Select Case number
    Case -1: ConventionalText = "Source File does not exist"
    Case 5: ConventionalText = "Invalid procedure call or argument"
    Case 13: ConventionalText = "Type mismatch"
    Case 52: ConventionalText = "Bad file name or number"
    Case 53: ConventionalText = "File not found"
    Case 75: ConventionalText = "Path/File access error"
    Case 76: ConventionalText = "Path not found"
    Case 94: ConventionalText = "Invalid use of Null"
    Case Else: ConventionalText = "?"
  End Select
End Function

' One call of one position with one input.
Function CallOnce(t, position, value)
  CallOnce = Empty
  Select Case position
    Case 0: t.DirScanRecursive value
    Case 1: t.DirScanSimple value
    Case 2: CallOnce = t.RemoveFromDirList(value)
    Case 3: t.FileScanSimple value, "*.txt"
    Case 4: t.FileScanSimple work, value
    Case 5: t.FileScanRecursive value, "*.txt"
    Case 6: t.FileScanRecursive work, value
    Case 7: t.GetProperties value
    Case 8: t.CreateNewDirectory value
    Case 9: CallOnce = t.IsExists(value)
    Case 10: CallOnce = t.DeleteFromDisk(value)
    Case 11: CallOnce = t.CopyFile(value, work & "\source.txt")
    Case 12: CallOnce = t.CopyFile(work & "\made.txt", value)
  End Select
End Function

Sub CheckCell(inputIndex, position, cell)
  Dim t, value, original, what, result, number, effect, removed, named, excluded, before, after, callError
  what = inputNames(inputIndex) & " as " & positions(position)

  ' The expectation: number, then the count removed or the effect on disk.
  effect = ""
  removed = -1
  If InStr(cell, "/") > 0 Then
    removed = CInt(Mid(cell, InStr(cell, "/") + 1))
    cell = Left(cell, InStr(cell, "/") - 1)
  ElseIf InStr("+-~", Right(cell, 1)) > 0 Then
    effect = Right(cell, 1)
    cell = Left(cell, Len(cell) - 1)
  End If
  number = CInt(cell)
  If position = 12 Then named = work & "\made.txt" Else named = work & "\" & inputTexts(inputIndex)
  excluded = ""
  If effect <> "" Then excluded = named

  Set t = CreateObject("Pallwick.Tricks")
  t.ErrorNum = 0
  t.ErrorDesc = "untouched"
  t.ErrorSrc = "untouched"
  t.DirList.Add work & "\sub", work & "\sub"
  t.DirList.Add drive & "\keepdir", drive & "\keepdir"
  PrepareWork
  before = Snapshot(fso.GetFolder(drive & "\"), excluded)
  MakeInput inputIndex, value
  If IsObject(value) Then Set original = value Else original = value

  On Error Resume Next
  result = CallOnce(t, position, value)
  callError = Err.Number
  On Error GoTo 0
  CheckEqual 0, callError, what & ": the call returns"

  CheckEqual number, t.ErrorNum, what & ": ErrorNum"
  If number = 0 Then
    CheckEqual "untouched", t.ErrorDesc, what & ": ErrorDesc kept"
    CheckEqual "untouched", t.ErrorSrc, what & ": ErrorSrc kept"
  Else
    Check Left(t.ErrorDesc, Len(ConventionalText(number))) = ConventionalText(number), _
          what & ": ErrorDesc " & Describe(t.ErrorDesc)
    CheckEqual "Pallwick", t.ErrorSrc, what & ": ErrorSrc"
  End If

  Select Case position
    Case 2
      CheckEqual removed, result, what & ": entries removed"
      CheckType "Integer", result, what & ": RemoveFromDirList"
      CheckEqual 2 - removed, t.DirList.Count, what & ": entries left"
    Case 9, 10, 11, 12
      CheckType "Boolean", result, what & ": result"
      CheckEqual number = 0, CBool(result), what & ": result"
    Case Else
      CheckEqual Empty, result, what & ": result"
  End Select

  ' The script's variable.
  Dim text
  text = inputTexts(inputIndex)
  If IsNull(text) Or rewriting(position) = "never" Then
    Check SameValue(original, value), what & ": the variable is kept, got " & Describe(value)
  ElseIf rewriting(position) = "normalise" Or TrimmedText(text) <> text Then
    CheckEqual TrimmedText(text), value, what & ": the variable holds the text less one separator"
  Else
    Check SameValue(original, value), what & ": the variable is kept, got " & Describe(value)
  End If

  ' The disk: only the item the call names may appear, go or change; it is then put back as it was.
  Select Case effect
    Case "+"
      Check fso.FileExists(named) Or fso.FolderExists(named), what & ": makes " & named
      If fso.FolderExists(named) Then fso.DeleteFolder named
      If fso.FileExists(named) Then fso.DeleteFile named
    Case "-"
      Check Not fso.FileExists(named), what & ": deletes " & named
    Case "~"
      CheckEqual "source", fso.OpenTextFile(named).ReadAll, what & ": replaces " & named
      fso.DeleteFile named
  End Select
  PrepareWork
  after = Snapshot(fso.GetFolder(drive & "\"), excluded)
  If after <> before Then
    Check False, what & ": nothing else on the drive changed" & vbLf & "  before " & before & vbLf & "  after  " & after
  Else
    Check True, what & ": nothing else on the drive changed"
  End If
End Sub

Sub EveryInputInEveryPosition
  Dim i, p, cells
  For i = 0 To UBound(inputNames)
    cells = Split(expected(i), "|")
    For p = 0 To UBound(positions)
      CheckCell i, p, cells(p)
    Next
  Next
End Sub

' "" and "\" name the current drive's root for the listings; relative paths the current directory.
Sub EmptyPathsListTheCurrentDrivesRoot
  Dim t, p
  Set t = CreateObject("Pallwick.Tricks")
  p = ""
  t.DirScanSimple p
  CheckEqual "\keepdir|\work", Entries(t.DirList), "DirScanSimple of """""
  t.CleanDirList
  p = "\"
  t.DirScanSimple p
  CheckEqual "\keepdir|\work", Entries(t.DirList), "DirScanSimple of a separator"
  CheckEqual "", p, "the separator is removed"
  p = "\"
  t.FileScanSimple p, "*.txt"
  CheckEqual "\keep.txt", Entries(t.FileList), "FileScanSimple of a separator"
  t.CleanFileList
  p = "sub"
  t.FileScanSimple p, "*.txt"
  CheckEqual "sub\f.txt", Entries(t.FileList), "a relative directory lists the current directory's"
  CheckEqual 0, t.ErrorNum, "nothing recorded"
End Sub

' Values the dispatch layer cannot convert to a property's type reach the script as the call's error and
' change nothing; the object properties refuse an object of another kind.
Sub PropertyAssignmentsTheDispatchLayerRefuses
  Dim t, cases, c, parts, number
  On Error Resume Next
  Set t = CreateObject("Pallwick.Tricks")
  t.ErrorNum = 7
  t.ErrorDesc = "kept"
  ' assignment | the script error it raises
  cases = Array("ErrorNum 40000|6", "ErrorNum -40000|6", "ErrorNum text|13", "ErrorNum date|6", _
                "ErrorNum array|13", "ErrorDesc array|13", "ErrorDesc object|13", _
                "DirList ItemDesc|430", "ThisItem DirList|430", "FileList plain object|430")
  For Each c In cases
    ' (Wine's VBScript cannot index a function's result: Split(c, "|")(0).)
    parts = Split(c, "|")
    Err.Clear
    Select Case parts(0)
      Case "ErrorNum 40000": t.ErrorNum = 40000
      Case "ErrorNum -40000": t.ErrorNum = -40000
      Case "ErrorNum text": t.ErrorNum = "x"
      Case "ErrorNum date": t.ErrorNum = #1/2/2003#
      Case "ErrorNum array": t.ErrorNum = Array(1)
      Case "ErrorDesc array": t.ErrorDesc = Array("a")
      Case "ErrorDesc object": t.ErrorDesc = New PlainObject
      Case "DirList ItemDesc": Set t.DirList = CreateObject("Pallwick.ItemDesc")
      Case "ThisItem DirList": Set t.ThisItem = t.DirList
      Case "FileList plain object": Set t.FileList = New PlainObject
    End Select
    number = Err.Number
    Err.Clear
    CheckEqual CLng(parts(1)), number, parts(0) & ": the script error"
  Next
  CheckEqual 7, t.ErrorNum, "ErrorNum kept"
  CheckEqual "kept", t.ErrorDesc, "ErrorDesc kept"
  CheckEqual 0, t.DirList.Count, "DirList is still a collection"
  ' Accepted: a number within range, Null for a text, a long text.
  t.ErrorNum = True
  CheckEqual -1, t.ErrorNum, "True as ErrorNum"
  t.ErrorSrc = longText
  CheckEqual 100000, Len(t.ErrorSrc), "a long ErrorSrc"
End Sub

' Methods called with the wrong number of arguments are refused by the dispatch layer.
Sub WrongArgumentCounts
  Dim t, number
  On Error Resume Next
  Set t = CreateObject("Pallwick.Tricks")
  t.ErrorNum = 3
  Err.Clear
  t.CleanDirList 1
  number = Err.Number
  Err.Clear
  Check number <> 0, "CleanDirList with an argument is refused (" & number & ")"
  t.CopyFile work & "\x.txt"
  number = Err.Number
  Err.Clear
  Check number <> 0, "CopyFile with one argument is refused (" & number & ")"
  Check Not fso.FileExists(work & "\x.txt"), "nothing copied"
  CheckEqual 3, t.ErrorNum, "nothing recorded"
End Sub

' ItemDesc's members hold whatever they are given.
Sub ItemDescTakesAnyValue
  Dim d, i, value, back
  Set d = CreateObject("Pallwick.ItemDesc")
  For i = 0 To UBound(inputNames)
    MakeInput i, value
    If IsObject(value) Then Set d.Attr = value Else d.Attr = value
    If IsObject(d.Attr) Then Set back = d.Attr Else back = d.Attr
    Check SameValue(value, back), inputNames(i) & " comes back from Attr as " & Describe(back)
  Next
End Sub

shell.CurrentDirectory = work
On Error Resume Next
BeginGroup "EveryInputInEveryPosition" : EveryInputInEveryPosition : EndGroup Err
BeginGroup "EmptyPathsListTheCurrentDrivesRoot" : EmptyPathsListTheCurrentDrivesRoot : EndGroup Err
BeginGroup "PropertyAssignmentsTheDispatchLayerRefuses" : PropertyAssignmentsTheDispatchLayerRefuses : EndGroup Err
BeginGroup "WrongArgumentCounts" : WrongArgumentCounts : EndGroup Err
BeginGroup "ItemDescTakesAnyValue" : ItemDescTakesAnyValue : EndGroup Err
On Error GoTo 0
Finish

' clean-files-older-than.vbs: deletes the files under a directory not changed for a given number of
' days, and the folders that leaves empty. Without /yes it only says what it would delete.
'
'   cscript //nologo clean-files-older-than.vbs DIR DAYS [PATTERN] [/yes]
'
' PATTERN is a list of name patterns separated by ";" (default "*"). A file in use is tried again
' twice, half a second apart. Links inside DIR are removed as links, never entered. Exit code: 0 when
' everything went, 1 when a failure was reported, 2 for bad arguments, 3 when Pallwick is not
' registered.
Option Explicit

Sub Usage()
  WScript.Echo "Usage: cscript //nologo clean-files-older-than.vbs DIR DAYS [PATTERN] [/yes]" & vbCrLf & _
    "  Deletes the files in DIR and below it not modified in the last DAYS days whose names match" & vbCrLf & _
    "  PATTERN (default *), then the folders that leaves empty. Without /yes nothing is deleted." & vbCrLf & _
    "  Example: cscript //nologo clean-files-older-than.vbs C:\Temp 90 *.tmp;*.log /yes"
  WScript.Quit 2
End Sub

Dim args, i, dir, days, pattern, really, given
Set args = WScript.Arguments
really = False
given = 0
pattern = "*"
For i = 0 To args.Count - 1
  If args(i) = "/?" Or LCase(args(i)) = "/help" Or LCase(args(i)) = "-h" Then Usage
  If LCase(args(i)) = "/yes" Then
    really = True
  Else
    given = given + 1
    If given = 1 Then dir = args(i)
    If given = 2 Then days = args(i)
    If given = 3 Then pattern = args(i)
  End If
Next
If given < 2 Or given > 3 Then Usage
If dir = "" Or Not IsNumeric(days) Then Usage
If CDbl(days) < 0 Then Usage

Dim s
On Error Resume Next
Set s = CreateObject("Pallwick.Scan")
If Err.Number <> 0 Then
  WScript.Echo "Pallwick.Scan cannot be created (is Pallwick.dll registered for this host's bitness?)"
  WScript.Quit 3
End If
s.Filter = pattern
If Err.Number <> 0 Then
  WScript.Echo "The pattern is not usable: " & Err.Description
  WScript.Quit 2
End If
On Error GoTo 0

s.ModifiedBefore = Now - CDbl(days)
s.RemoveEmptyDirectories = True
s.WhatIf = Not really

Dim r, f
On Error Resume Next
Set r = s.DeleteTree(dir)
If Err.Number <> 0 Then
  WScript.Echo "Refused: " & Err.Description
  WScript.Quit 2
End If
On Error GoTo 0

If really Then
  WScript.Echo "Deleted " & r.FilesDone & " file(s), " & r.BytesDone & " bytes, and " & _
               r.DirectoriesRemoved & " empty folder(s)"
Else
  WScript.Echo "Would delete " & r.FilesDone & " file(s), " & r.BytesDone & " bytes, and " & _
               r.DirectoriesRemoved & " empty folder(s); nothing deleted (add /yes)"
End If
If r.Failures.Count > 0 Then
  For Each f In r.Failures
    WScript.Echo "Not deleted: " & f.Path & " (" & f.Number & " " & f.Description & ")"
  Next
  WScript.Quit 1
End If

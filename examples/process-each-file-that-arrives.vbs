' process-each-file-that-arrives.vbs: moves each file that arrives in a folder into a done folder,
' once the file is complete (unchanged for two seconds and no longer held by its writer). Files
' already waiting are moved first.
'
'   cscript //nologo process-each-file-that-arrives.vbs INBOX DONE [PATTERN] [/for SECONDS]
'
' PATTERN is a list of name patterns separated by ";" (default "*"). With /for the script ends once
' nothing has arrived for SECONDS seconds; without it, it runs until it is stopped. A file whose name
' is in DONE already is left in INBOX. Exit code: 0 when every file was moved, 1 when one was not,
' 2 for bad arguments, 3 when Pallwick is not registered.
Option Explicit

Sub Usage()
  WScript.Echo "Usage: cscript //nologo process-each-file-that-arrives.vbs INBOX DONE [PATTERN] [/for SECONDS]" & vbCrLf & _
    "  Moves each file matching PATTERN (default *) that arrives in INBOX into DONE once it is" & vbCrLf & _
    "  complete. With /for, ends after SECONDS seconds in which nothing arrived." & vbCrLf & _
    "  Example: cscript //nologo process-each-file-that-arrives.vbs D:\Inbox D:\Done *.csv"
  WScript.Quit 2
End Sub

Dim args, i, inbox, done, pattern, idleLimit, given
Set args = WScript.Arguments
given = 0
pattern = "*"
idleLimit = -1
i = 0
Do While i < args.Count
  If args(i) = "/?" Or LCase(args(i)) = "/help" Or LCase(args(i)) = "-h" Then Usage
  If LCase(args(i)) = "/for" Then
    If i + 1 >= args.Count Then Usage
    If Not IsNumeric(args(i + 1)) Then Usage
    idleLimit = CDbl(args(i + 1))
    If idleLimit < 0 Then Usage
    i = i + 1
  Else
    given = given + 1
    If given = 1 Then inbox = args(i)
    If given = 2 Then done = args(i)
    If given = 3 Then pattern = args(i)
  End If
  i = i + 1
Loop
If given < 2 Or given > 3 Then Usage
If inbox = "" Or done = "" Then Usage

Dim s, w
On Error Resume Next
Set s = CreateObject("Pallwick.Scan")
Set w = CreateObject("Pallwick.Watch")
If Err.Number <> 0 Then
  WScript.Echo "Pallwick cannot be created (is Pallwick.dll registered for this host's bitness?)"
  WScript.Quit 3
End If
w.Filter = pattern
If Err.Number <> 0 Then
  WScript.Echo "The pattern is not usable: " & Err.Description
  WScript.Quit 2
End If
On Error GoTo 0

' The moves take the inbox's own files only, and never replace a file in the done folder.
s.MaxDepth = 0
s.Overwrite = 0
w.Subdirectories = False
w.SettleTime = 2000

Dim failures
failures = 0

' Moves the files of INBOX that `names` matches into DONE and tells what became of each.
Sub MoveMatching(names)
  Dim r, f
  s.Filter = names
  On Error Resume Next
  Set r = s.MoveTree(inbox, done)
  If Err.Number <> 0 Then
    WScript.Echo "Refused: " & Err.Description
    WScript.Quit 2
  End If
  On Error GoTo 0
  If r.FilesDone > 0 Then WScript.Echo "Moved " & r.FilesDone & " file(s), " & r.BytesDone & " bytes"
  If r.FilesSkipped > 0 Then WScript.Echo "Left " & r.FilesSkipped & " file(s) whose name is in the done folder already"
  For Each f In r.Failures
    WScript.Echo "Not moved: " & f.Path & " (" & f.Number & " " & f.Description & ")"
    failures = failures + 1
  Next
End Sub

' The name of a path: what follows its last separator.
Function NameOf(path)
  NameOf = Mid(path, InStrRev(path, "\") + 1)
End Function

' What waits already goes first; the watch then tells what arrives after it started.
w.Start inbox
If Not w.Running Then
  WScript.Echo "Cannot watch " & inbox & ": " & w.ErrorDesc
  WScript.Quit 2
End If
MoveMatching pattern

Dim idle, ch, arrived
idle = 0
Do
  arrived = 0
  For Each ch In w.Wait(1000)
    If ch.Kind = "added" Or ch.Kind = "modified" Or ch.Kind = "moved" Then
      arrived = arrived + 1
      ' A name holding ";" would read as several patterns: such a file waits for the next start.
      If InStr(NameOf(ch.Path), ";") > 0 Then
        WScript.Echo "Left " & ch.Path & " (its name holds a "";"")"
      Else
        MoveMatching NameOf(ch.Path)
      End If
    End If
  Next
  If Not w.Running Then
    WScript.Echo "The watch ended: " & w.ErrorDesc
    WScript.Quit 1
  End If
  If arrived > 0 Then idle = 0 Else idle = idle + 1
Loop Until idleLimit >= 0 And idle >= idleLimit

w.Stop
If failures > 0 Then WScript.Quit 1

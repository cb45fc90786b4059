' events.vbs: handles Pallwick's ErrorEvent, which announces every recorded failure as it happens.
'
'   cscript //nologo events.vbs [DIR]
'
' WScript.CreateObject with the prefix "Tricks_" binds Sub Tricks_ErrorEvent to the object's event.
' The script makes a few calls that fail on purpose, in DIR (default: the TEMP folder), and shows each
' failure the handler saw beside the number of events each call is expected to raise.
' For Windows script hosts: Wine's script host does not bind event handlers.
Option Explicit

Sub Usage()
  WScript.Echo "Usage: cscript //nologo events.vbs [DIR]" & vbCrLf & _
    "  Makes calls that fail on purpose in DIR (default: %TEMP%) and prints every ErrorEvent."
  WScript.Quit 2
End Sub

Dim args, base
Set args = WScript.Arguments
If args.Count > 1 Then Usage
If args.Count = 1 Then
  If Left(args(0), 1) = "/" Or Left(args(0), 1) = "-" Then Usage
  base = args(0)
Else
  base = CreateObject("WScript.Shell").ExpandEnvironmentStrings("%TEMP%")
End If

Dim t, seen
On Error Resume Next
Set t = WScript.CreateObject("Pallwick.Tricks", "Tricks_")
If Err.Number <> 0 Then
  Err.Clear
  Set t = CreateObject("Pallwick.Tricks")
  If Err.Number <> 0 Then
    WScript.Echo "Pallwick.Tricks cannot be created (is Pallwick.dll registered for this host's bitness?)"
    WScript.Quit 3
  End If
  WScript.Echo "This script host cannot bind event handlers (Wine's cannot): check ErrorNum after each call instead."
  WScript.Quit 1
End If
On Error GoTo 0
seen = 0

' Called once per recorded failure, after ErrorNum, ErrorDesc and ErrorSrc hold it and before the
' failing call goes on. Keep handlers short: the call waits for them.
Sub Tricks_ErrorEvent()
  seen = seen + 1
  WScript.Echo "    ErrorEvent: " & t.ErrorNum & " " & t.ErrorDesc & " (" & t.ErrorSrc & ")"
End Sub

Dim total
total = 0
Sub Try(title, expected)
  total = total + seen
  WScript.Echo title & ": " & seen & " event(s), expected " & expected & _
    "; afterwards ErrorNum " & t.ErrorNum
  seen = 0
End Sub

Dim fso, missing, made
Set fso = CreateObject("Scripting.FileSystemObject")
missing = base & "\pallwick-no-such-item"
made = base & "\pallwick-events-demo"
If fso.FolderExists(made) Then fso.DeleteFolder made

WScript.Echo "GetProperties of a missing path:"
t.GetProperties missing
Try "GetProperties", 4

WScript.Echo "IsExists of a missing path:"
t.IsExists missing
Try "IsExists", 1

WScript.Echo "CreateNewDirectory twice:"
t.ErrorNum = 0
t.CreateNewDirectory made
t.CreateNewDirectory made                 ' 75: it exists now
Try "CreateNewDirectory", 1

WScript.Echo "CopyFile from a missing source:"
t.CopyFile made & "\copy.txt", missing    ' the event shows IsExists' failure; ErrorNum is -1 after
Try "CopyFile", 1

WScript.Echo "IsExists of the demo directory (no failure):"
t.IsExists made
Try "IsExists", 0

fso.DeleteFolder made

If total = 0 Then
  WScript.Echo "No handler was called: this script host does not deliver events to scripts. " & _
    "Check ErrorNum after each call instead."
  WScript.Quit 1
End If

' safe-copy.vbs: copies one file after checking that it exists, and says what happened.
'
'   cscript //nologo safe-copy.vbs SOURCE DEST
'
' DEST is the path of the copy; a DEST ending in "\" is a folder, and the copy keeps SOURCE's name
' there. An existing DEST file is replaced, but only once the new copy is complete: a copy that fails
' leaves it as it was. Exit code: 0 when copied, 1 when not, 2 for bad arguments, 3 when Pallwick is
' not registered.
Option Explicit

Sub Usage()
  WScript.Echo "Usage: cscript //nologo safe-copy.vbs SOURCE DEST" & vbCrLf & _
    "  Copies the file SOURCE to DEST (a file path, or a folder ending in \)," & vbCrLf & _
    "  after checking that SOURCE exists, and reports the outcome." & vbCrLf & _
    "  Example: cscript //nologo safe-copy.vbs C:\Data\book.xlsx D:\Backup\"
  WScript.Quit 2
End Sub

Dim args, i, src, dst
Set args = WScript.Arguments
For i = 0 To args.Count - 1
  If args(i) = "/?" Or LCase(args(i)) = "/help" Or LCase(args(i)) = "-h" Then Usage
Next
If args.Count <> 2 Then Usage
src = args(0)
dst = args(1)
If src = "" Or dst = "" Then Usage

Dim t
On Error Resume Next
Set t = CreateObject("Pallwick.Tricks")
If Err.Number <> 0 Then
  WScript.Echo "Pallwick.Tricks cannot be created (is Pallwick.dll registered for this host's bitness?)"
  WScript.Quit 3
End If
On Error GoTo 0

Function Failure()
  Failure = "ErrorNum " & t.ErrorNum & ", ErrorDesc """ & t.ErrorDesc & """"
End Function

' IsExists answers True for a file or a directory; it records a failure when the path names nothing.
t.ErrorNum = 0
If Not t.IsExists(src) Then
  WScript.Echo "Not copied: the source " & src & " does not exist (" & Failure() & ")"
  WScript.Quit 1
End If

If Right(dst, 1) = "\" Or Right(dst, 1) = "/" Then
  dst = dst & Mid(src, InStrRev(Replace(src, "/", "\"), "\") + 1)
End If
Dim replacing
t.ErrorNum = 0
replacing = t.IsExists((dst))          ' a copy: IsExists never changes dst then
t.ErrorNum = 0

' The destination comes first.
If t.CopyFile(dst, src) Then
  If replacing Then
    WScript.Echo "Copied " & src & " to " & dst & " (replaced the file that was there)"
  Else
    WScript.Echo "Copied " & src & " to " & dst
  End If
Else
  WScript.Echo "Not copied: " & src & " to " & dst & " (" & Failure() & ")"
  WScript.Quit 1
End If

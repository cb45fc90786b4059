' clean-by-pattern.vbs: shows which files a delete pattern matches and deletes them only when asked.
'
'   cscript //nologo clean-by-pattern.vbs PATTERN [/yes]
'
' PATTERN is a path whose last part holds * and ? ("C:\Temp\*.tmp"). Without /yes the script only
' lists the files that DeleteFromDisk would remove: the ordinary files of that one directory that match
' (sub-directories, hidden and system files are never touched). With /yes it deletes them.
' Exit code: 0 on success (also when nothing matches), 1 when the delete failed, 2 for bad arguments,
' 3 when Pallwick is not registered.
Option Explicit

Sub Usage()
  WScript.Echo "Usage: cscript //nologo clean-by-pattern.vbs PATTERN [/yes]" & vbCrLf & _
    "  Lists the files in PATTERN's directory whose names match PATTERN's last part" & vbCrLf & _
    "  (wildcards * and ?). Deletes them only when /yes is given." & vbCrLf & _
    "  Example: cscript //nologo clean-by-pattern.vbs C:\Temp\*.tmp /yes"
  WScript.Quit 2
End Sub

Dim args, i, a, pattern, confirmed
Set args = WScript.Arguments
pattern = ""
confirmed = False
For i = 0 To args.Count - 1
  a = args(i)
  If LCase(a) = "/yes" Then
    confirmed = True
  ElseIf Left(a, 1) = "/" And InStr(2, a, "/") = 0 And InStr(a, "\") = 0 Then
    Usage                                  ' /?, /help or an unknown switch
  ElseIf pattern = "" Then
    pattern = a
  Else
    Usage
  End If
Next
If pattern = "" Then Usage

' The directory part and the name part, split at the last separator; a bare name is in the current
' directory.
Dim cut, dir, name
cut = InStrRev(pattern, "\")
If InStrRev(pattern, "/") > cut Then cut = InStrRev(pattern, "/")
If cut = 0 Then
  dir = "."
  name = pattern
Else
  dir = Left(pattern, cut - 1)
  name = Mid(pattern, cut + 1)
End If
If name = "" Then
  WScript.Echo "The pattern must end in a file name or wildcard, such as *.tmp (refusing to delete every file)."
  WScript.Quit 2
End If

Dim t
On Error Resume Next
Set t = CreateObject("Pallwick.Tricks")
If Err.Number <> 0 Then
  WScript.Echo "Pallwick.Tricks cannot be created (is Pallwick.dll registered for this host's bitness?)"
  WScript.Quit 3
End If
On Error GoTo 0

t.ErrorNum = 0
t.FileScanSimple dir, name
If t.ErrorNum <> 0 Then
  WScript.Echo "Cannot list " & pattern & ": " & t.ErrorNum & " " & t.ErrorDesc
  WScript.Quit 1
End If
Dim n, f
n = t.FileList.Count
If n = 0 Then
  WScript.Echo "Nothing matches " & pattern
  WScript.Quit 0
End If

If confirmed Then WScript.Echo "Deleting " & n & " file(s):" Else WScript.Echo "Would delete " & n & " file(s):"
For Each f In t.FileList
  WScript.Echo "  " & f
Next
If Not confirmed Then
  WScript.Echo "Nothing deleted. Run again with /yes to delete these files."
  WScript.Quit 0
End If

t.ErrorNum = 0
If t.DeleteFromDisk(pattern) Then
  WScript.Echo "Deleted " & n & " file(s)."
Else
  ' The other matching files are deleted even when one cannot be; ErrorDesc names the first failure.
  Dim reason
  reason = t.ErrorNum & " " & t.ErrorDesc
  t.CleanFileList
  t.FileScanSimple dir, name
  WScript.Echo "Not every file was deleted (" & reason & "); " & t.FileList.Count & " file(s) left."
  WScript.Quit 1
End If

' find-files.vbs: lists the files matching a wildcard anywhere under a directory, with their sizes and
' the total.
'
'   cscript //nologo find-files.vbs DIR PATTERN
'
' DIR is searched with every directory below it (hidden and system ones excepted); PATTERN is a file
' name with * and ? ("*.log", "report-????.csv"). Exit code: 0 when every step succeeded, 1 when a
' failure was reported, 2 for bad arguments, 3 when Pallwick is not registered.
Option Explicit

Sub Usage()
  WScript.Echo "Usage: cscript //nologo find-files.vbs DIR PATTERN" & vbCrLf & _
    "  Lists the files matching PATTERN (wildcards * and ?) in DIR and every directory below it," & vbCrLf & _
    "  with each file's size and the total." & vbCrLf & _
    "  Example: cscript //nologo find-files.vbs C:\Data *.csv"
  WScript.Quit 2
End Sub

Function Plural(n, word)
  If n = 1 Then Plural = n & " " & word Else Plural = n & " " & word & "s"
End Function

Dim args, i, dir, pattern
Set args = WScript.Arguments
For i = 0 To args.Count - 1
  If args(i) = "/?" Or LCase(args(i)) = "/help" Or LCase(args(i)) = "-h" Then Usage
Next
If args.Count <> 2 Then Usage
dir = args(0)
pattern = args(1)
If dir = "" Or pattern = "" Then Usage

Dim t
On Error Resume Next
Set t = CreateObject("Pallwick.Tricks")
If Err.Number <> 0 Then
  WScript.Echo "Pallwick.Tricks cannot be created (is Pallwick.dll registered for this host's bitness?)"
  WScript.Quit 3
End If
On Error GoTo 0

Dim failures, f, size, total, count
failures = 0
t.ErrorNum = 0
t.FileScanRecursive dir, pattern          ' dir loses a trailing separator here
If t.ErrorNum <> 0 Then
  failures = failures + 1
  WScript.Echo "Failure while listing: " & t.ErrorNum & " " & t.ErrorDesc
End If

total = 0
count = 0
For Each f In t.FileList
  t.ErrorNum = 0
  t.GetProperties f
  If t.ErrorNum = 0 Then
    size = CDbl(t.ThisItem.ItemSize)       ' a Long, or a Double for files of 2 GiB and more
    total = total + size
    count = count + 1
    WScript.Echo f & "  " & size & " bytes"
  Else
    failures = failures + 1
    WScript.Echo f & "  (cannot be read: " & t.ErrorNum & " " & t.ErrorDesc & ")"
  End If
Next

WScript.Echo Plural(count, "file") & " matching " & pattern & " under " & dir & ", " & total & " bytes"
If failures > 0 Then
  WScript.Echo Plural(failures, "failure") & " reported"
  WScript.Quit 1
End If

' disk-usage.vbs: how much each directory under a directory holds, with everything below it, the way a
' disk-usage report gives it.
'
'   cscript //nologo disk-usage.vbs DIR [DEPTH]
'
' The whole tree is summed; the directories down to DEPTH levels below DIR (default 1: DIR's own
' sub-directories) are printed, each after its contents, and then DIR's own total. Exit code: 0 when
' every directory could be read, 1 when a failure was reported, 2 for bad arguments, 3 when Pallwick
' is not registered.
Option Explicit

Sub Usage()
  WScript.Echo "Usage: cscript //nologo disk-usage.vbs DIR [DEPTH]" & vbCrLf & _
    "  Prints the bytes and files held by each directory in DIR down to DEPTH levels (default 1)," & vbCrLf & _
    "  counting everything below each, and DIR's total." & vbCrLf & _
    "  Example: cscript //nologo disk-usage.vbs C:\Users 2"
  WScript.Quit 2
End Sub

Dim args, i, dir, depth
Set args = WScript.Arguments
For i = 0 To args.Count - 1
  If args(i) = "/?" Or LCase(args(i)) = "/help" Or LCase(args(i)) = "-h" Then Usage
Next
If args.Count < 1 Or args.Count > 2 Then Usage
dir = args(0)
depth = 1
If args.Count = 2 Then
  If Not IsNumeric(args(1)) Then Usage
  depth = CLng(args(1))
End If
If dir = "" Or depth < 1 Then Usage

Dim s
On Error Resume Next
Set s = CreateObject("Pallwick.Scan")
If Err.Number <> 0 Then
  WScript.Echo "Pallwick.Scan cannot be created (is Pallwick.dll registered for this host's bitness?)"
  WScript.Quit 3
End If
On Error GoTo 0

' Directories only, each with the totals of its subtree, in name order. MaxDepth would stop the
' reading (and so the sums) at the limit: the depth is chosen when printing instead.
s.Kind = 2
s.DirectoryTotals = True
s.Sorted = True

Dim results, e, bytes, files, directories
Set results = s.Find(dir)
bytes = 0
files = 0
directories = 0
For Each e In results
  If e.Depth < depth Then
    WScript.Echo Right(Space(14) & e.TotalBytes, 14) & " bytes " & Right(Space(8) & e.TotalFiles, 8) & " files  " & e.Path
  End If
  If e.Depth = 0 Then
    bytes = bytes + e.TotalBytes
    files = files + e.TotalFiles
    directories = directories + e.TotalDirectories + 1
  End If
Next

' DIR's own files are in no directory's totals: a scan of DIR alone (files, no depth) adds them.
Dim own
Set own = CreateObject("Pallwick.Scan")
own.MaxDepth = 0
Set own = own.Find(dir)
For Each e In own
Next
bytes = bytes + own.BytesFound
files = files + own.FilesFound
WScript.Echo Right(Space(14) & bytes, 14) & " bytes " & Right(Space(8) & files, 8) & _
             " files  " & dir & " (" & directories & " directories below it)"
If results.Failures.Count > 0 Then
  For Each e In results.Failures
    WScript.Echo "Not read: " & e.Path & " (" & e.Number & " " & e.Description & ")"
  Next
  WScript.Quit 1
End If

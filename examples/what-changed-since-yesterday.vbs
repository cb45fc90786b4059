' what-changed-since-yesterday.vbs: the nightly question of a tree, what is new, what is gone, what
' was changed or moved since the last run, answered as a CSV file of the changes; the snapshot is then
' brought up to date, so that the next run compares with today.
'
'   cscript //nologo what-changed-since-yesterday.vbs DIR SNAPSHOT OUT.csv
'
' The first run (no SNAPSHOT yet) writes the snapshot and reports nothing. A run that cannot compare
' (the snapshot damaged or of another kind, DIR unreadable) changes nothing and writes no CSV. Where a
' directory could not be read, nothing below it is reported as removed and its entries are kept for
' the next run. Exit code: 0 when compared and every directory could be read, 1 when the comparison
' or the CSV failed or a directory could not be read, 2 for bad arguments, 3 when Pallwick is not
' registered.
Option Explicit

Sub Usage()
  WScript.Echo "Usage: cscript //nologo what-changed-since-yesterday.vbs DIR SNAPSHOT OUT.csv" & vbCrLf & _
    "  Writes Kind,Path,OldPath,Size,OldSize,Modified,OldModified of each change in DIR since SNAPSHOT" & vbCrLf & _
    "  was written to OUT.csv, then updates SNAPSHOT. The first run only writes SNAPSHOT." & vbCrLf & _
    "  Example: cscript //nologo what-changed-since-yesterday.vbs C:\Data C:\Reports\data.pws C:\Reports\today.csv"
  WScript.Quit 2
End Sub

Dim args, i, dir, snapshot, out
Set args = WScript.Arguments
For i = 0 To args.Count - 1
  If args(i) = "/?" Or LCase(args(i)) = "/help" Or LCase(args(i)) = "-h" Then Usage
Next
If args.Count <> 3 Then Usage
dir = args(0)
snapshot = args(1)
out = args(2)
If dir = "" Or snapshot = "" Or out = "" Then Usage

Dim s
On Error Resume Next
Set s = CreateObject("Pallwick.Scan")
If Err.Number <> 0 Then
  WScript.Echo "Pallwick.Scan cannot be created (is Pallwick.dll registered for this host's bitness?)"
  WScript.Quit 3
End If
On Error GoTo 0

Dim entries
If Not CreateObject("Scripting.FileSystemObject").FileExists(snapshot) Then
  s.Kind = 3  ' files and directories: a directory moved is one change
  entries = s.WriteSnapshot(dir, snapshot)
  If entries = 0 And s.ErrorNum <> 0 Then
    WScript.Echo "No snapshot written (" & s.ErrorNum & " " & s.ErrorDesc & ")"
    WScript.Quit 1
  End If
  WScript.Echo "First run: " & entries & " entries of " & dir & " in " & snapshot & "; no changes to report"
  WScript.Quit 0
End If

Dim c, rows, f
Set c = s.Changes(snapshot, True)
If Not c.Finished Then
  WScript.Echo "Not compared (" & s.ErrorNum & " " & s.ErrorDesc & "); " & snapshot & " is as it was"
  WScript.Quit 1
End If
s.ErrorNum = 0
rows = c.WriteCsv(out)
If s.ErrorNum <> 0 Then
  WScript.Echo "Compared, but " & out & " not written (" & s.ErrorNum & " " & s.ErrorDesc & ")"
  WScript.Quit 1
End If
WScript.Echo rows & " change(s): " & c.Added & " added, " & c.Removed & " removed, " & c.Modified & _
  " modified, " & c.Moved & " moved; written to " & out
If c.Failures.Count > 0 Then
  For Each f In c.Failures
    WScript.Echo "Not read: " & f.Path & " (" & f.Number & " " & f.Description & "); kept as it was"
  Next
  WScript.Quit 1
End If

' mirror-a-folder.vbs: keeps a backup folder in step with its source: copies what is new or changed,
' then deletes from the backup what the source no longer has. Without /yes it only writes the plan.
'
'   cscript //nologo mirror-a-folder.vbs SOURCE BACKUP [LOG.csv] [/yes]
'
' Folders named node_modules or .git are left out on both sides. Nothing is deleted from the backup
' unless the whole source could be read and the copy finished. Every decision is written to LOG.csv
' when given. Exit code: 0 when everything went, 1 when a failure was reported, 2 for bad arguments or
' a refused pair of folders, 3 when Pallwick is not registered.
Option Explicit

Sub Usage()
  WScript.Echo "Usage: cscript //nologo mirror-a-folder.vbs SOURCE BACKUP [LOG.csv] [/yes]" & vbCrLf & _
    "  Makes BACKUP a copy of SOURCE: copies what is missing or changed and deletes what SOURCE" & vbCrLf & _
    "  no longer has. Without /yes nothing is changed and the plan is printed (and logged)." & vbCrLf & _
    "  Example: cscript //nologo mirror-a-folder.vbs C:\Projects E:\Backup\Projects plan.csv"
  WScript.Quit 2
End Sub

Dim args, i, source, backup, logPath, really, given
Set args = WScript.Arguments
really = False
given = 0
logPath = ""
For i = 0 To args.Count - 1
  If args(i) = "/?" Or LCase(args(i)) = "/help" Or LCase(args(i)) = "-h" Then Usage
  If LCase(args(i)) = "/yes" Then
    really = True
  Else
    given = given + 1
    If given = 1 Then source = args(i)
    If given = 2 Then backup = args(i)
    If given = 3 Then logPath = args(i)
  End If
Next
If given < 2 Or given > 3 Then Usage
If source = "" Or backup = "" Then Usage

Dim s
On Error Resume Next
Set s = CreateObject("Pallwick.Scan")
If Err.Number <> 0 Then
  WScript.Echo "Pallwick.Scan cannot be created (is Pallwick.dll registered for this host's bitness?)"
  WScript.Quit 3
End If
On Error GoTo 0

s.ExcludeDirectories = "node_modules;.git"
s.Purge = True
s.WhatIf = Not really
s.LogPath = logPath

Dim r, f, verb
On Error Resume Next
Set r = s.CopyTree(source, backup)
If Err.Number <> 0 Then
  WScript.Echo "Refused: " & Err.Description
  WScript.Quit 2
End If
On Error GoTo 0

verb = "Copied "
If Not really Then verb = "Would copy "
WScript.Echo verb & r.FilesDone & " file(s), " & r.BytesDone & " bytes; " & r.FilesSkipped & _
             " up to date; " & r.FilesPurged & " deleted from the backup"
If Not really Then WScript.Echo "Nothing changed (add /yes)"
If r.Failures.Count > 0 Then
  For Each f In r.Failures
    WScript.Echo "Failed: " & f.Path & " (" & f.Number & " " & f.Description & ")"
  Next
  If Not r.Finished Then WScript.Echo "The copy did not finish: nothing was deleted from the backup"
  WScript.Quit 1
End If

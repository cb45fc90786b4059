' The loop a script writer writes today to copy or delete a tree: For Each over Pallwick.Scan's Find,
' the FileSystemObject's CopyFile (each destination folder made the first time it is needed) or
' DeleteFile on each file, timed with the script's Timer around the loop alone.
' Prints "seconds=<s> files=<n>".
'   cscript scan_file_loop.vbs copy <source> <destination>
'   cscript scan_file_loop.vbs delete <root>
Option Explicit
Dim args, action, root, destination, fso, scan, entry, target, folder, lastFolder, files, started, elapsed
Set args = WScript.Arguments
action = args(0)
root = args(1)
destination = ""
If args.Count > 2 Then destination = args(2)
Set fso = CreateObject("Scripting.FileSystemObject")
Set scan = CreateObject("Pallwick.Scan")
files = 0
lastFolder = ""

' Makes a folder and the folders above it that are missing.
Sub MakeFolder(path)
  If fso.FolderExists(path) Then Exit Sub
  MakeFolder fso.GetParentFolderName(path)
  fso.CreateFolder path
End Sub

started = Timer
For Each entry In scan.Find(root)
  If action = "copy" Then
    target = destination & Mid(entry.Path, Len(root) + 1)
    folder = fso.GetParentFolderName(target)
    If folder <> lastFolder Then
      MakeFolder folder
      lastFolder = folder
    End If
    fso.CopyFile entry.Path, target, True
  Else
    fso.DeleteFile entry.Path, True
  End If
  files = files + 1
Next
elapsed = Timer - started

' Timer restarts at midnight.
If elapsed < 0 Then elapsed = elapsed + 86400
WScript.Echo "seconds=" & Replace(CStr(elapsed), ",", ".") & " files=" & files

' The walk a script writer would write with the platform's own Scripting.FileSystemObject instead:
' every directory of a tree and every file in it, each one's path read (with "facts", also each
' file's Size and DateLastModified), timed with the script's Timer around the walk alone.
' Prints "seconds=<s> dirs=<n> files=<n>".
'   cscript fso_walk.vbs <directory> [facts]
Option Explicit
Dim fso, dirs, files, started, elapsed, facts, size, modified

Sub Walk(folder)
  Dim item, path
  For Each item In folder.Files
    path = item.Path
    If facts Then
      size = item.Size
      modified = item.DateLastModified
    End If
    files = files + 1
  Next
  For Each item In folder.SubFolders
    path = item.Path
    dirs = dirs + 1
    Walk item
  Next
End Sub

Set fso = CreateObject("Scripting.FileSystemObject")
facts = WScript.Arguments.Count > 1
If facts Then facts = (WScript.Arguments(1) = "facts")
dirs = 0
files = 0
started = Timer
Walk fso.GetFolder(WScript.Arguments(0))
elapsed = Timer - started
' Timer restarts at midnight.
If elapsed < 0 Then elapsed = elapsed + 86400
WScript.Echo "seconds=" & Replace(CStr(elapsed), ",", ".") & " dirs=" & dirs & " files=" & files

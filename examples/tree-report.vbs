' tree-report.vbs - how much is in a directory tree, directory by directory, with Pallwick.Tricks.
'
'   cscript //nologo tree-report.vbs [directory]
'
' Without a directory the script makes a small sample tree under %TEMP%, reports on it and removes it.
' For every directory of the tree it prints the number of files and their summed size, then the
' totals, then any failure Pallwick reported. Pallwick does not raise errors for a path it cannot
' read: it records the failure in ErrorNum, ErrorDesc and ErrorSrc and goes on, so the script clears
' ErrorNum before each call and looks at it afterwards. (Only the last failure of a call is kept there;
' a script that wants every one of them listens to ErrorEvent.)
Option Explicit

Dim fso, tricks, failures
Set fso = CreateObject("Scripting.FileSystemObject")
Set tricks = CreateObject("Pallwick.Tricks")
failures = Array()

' Remembers the failure a Pallwick call left in the error properties, then clears them for the next.
Sub NoteFailure(operation)
  If tricks.ErrorNum <> 0 Then
    ReDim Preserve failures(UBound(failures) + 1)
    failures(UBound(failures)) = operation & ": ErrorNum " & tricks.ErrorNum & ", " & tricks.ErrorDesc & _
                                 " (" & tricks.ErrorSrc & ")"
  End If
  tricks.ErrorNum = 0
End Sub

' `value` as text, padded on the left to `width` characters (never cut).
Function RightAligned(value, width)
  RightAligned = CStr(value)
  If Len(RightAligned) < width Then RightAligned = Space(width - Len(RightAligned)) & RightAligned
End Function

Function Counted(number, singular, plural)
  If number = 1 Then Counted = number & " " & singular Else Counted = number & " " & plural
End Function

' A file of `size` bytes.
Sub MakeFile(path, size)
  Dim stream
  Set stream = fso.CreateTextFile(path, True)
  stream.Write String(size, "x")
  stream.Close
End Sub

' sample            readme.txt 120, notes.log 80
'   docs            guide.txt 1000, faq.txt 250
'     old           v1.txt 50
'   src             main.vbs 300, util.vbs 150, data.csv 425
'   empty
' 8 files, 2375 bytes, 5 directories.
Function MakeSampleTree()
  Dim root, dir
  root = fso.GetSpecialFolder(2) & "\pallwick-tree-report-sample"
  If fso.FolderExists(root) Then fso.DeleteFolder root, True
  For Each dir In Array("", "\docs", "\docs\old", "\src", "\empty")
    tricks.CreateNewDirectory root & dir
    NoteFailure "CreateNewDirectory " & root & dir
  Next
  MakeFile root & "\readme.txt", 120
  MakeFile root & "\notes.log", 80
  MakeFile root & "\docs\guide.txt", 1000
  MakeFile root & "\docs\faq.txt", 250
  MakeFile root & "\docs\old\v1.txt", 50
  MakeFile root & "\src\main.vbs", 300
  MakeFile root & "\src\util.vbs", 150
  MakeFile root & "\src\data.csv", 425
  MakeSampleTree = root
End Function

' The summed size of the files directly in `dir`. GetProperties gives a directory's sum as text
' (" 1250"); a directory carrying further attributes is described like a file instead, and then its
' files are added up one by one.
Function DirectorySize(dir, files)
  Dim path, total, file
  path = dir
  tricks.GetProperties path
  NoteFailure "GetProperties " & dir
  If VarType(tricks.ThisItem.ItemSize) = vbString Then
    DirectorySize = CDbl(Trim(tricks.ThisItem.ItemSize))
    Exit Function
  End If
  total = 0
  For Each file In files
    path = file
    tricks.GetProperties path
    NoteFailure "GetProperties " & file
    If VarType(tricks.ThisItem.ItemSize) = vbLong Then total = total + tricks.ThisItem.ItemSize
  Next
  DirectorySize = total
End Function

Dim root, sample, dirs, filesByDir, entry, parent, list, dir, shown, count, size, totalFiles, totalBytes, failure

If WScript.Arguments.Count > 0 Then
  If WScript.Arguments(0) = "/?" Then
    WScript.Echo "usage: cscript //nologo tree-report.vbs [directory]"
    WScript.Quit 0
  End If
  root = WScript.Arguments(0)
  sample = False
Else
  root = MakeSampleTree()
  sample = True
End If

' The start directory, then every directory below it, parents before their children.
tricks.DirScanRecursive root   ' also drops a trailing "\" from root
NoteFailure "DirScanRecursive"
dirs = Array(root)
For Each entry In tricks.DirList
  ReDim Preserve dirs(UBound(dirs) + 1)
  dirs(UBound(dirs)) = entry
Next

' Every file of the tree, grouped by the directory it is in.
tricks.FileScanRecursive root, "*.*"
NoteFailure "FileScanRecursive"
Set filesByDir = CreateObject("Scripting.Dictionary")
filesByDir.CompareMode = vbTextCompare
For Each dir In dirs
  If Not filesByDir.Exists(dir) Then filesByDir.Add dir, Array()
Next
For Each entry In tricks.FileList
  parent = Left(entry, InStrRev(entry, "\") - 1)
  If filesByDir.Exists(parent) Then
    list = filesByDir(parent)
    ReDim Preserve list(UBound(list) + 1)
    list(UBound(list)) = entry
    filesByDir(parent) = list
  End If
Next

WScript.Echo "Tree report for " & root
WScript.Echo ""
WScript.Echo "   Files        Bytes  Directory"
totalFiles = 0
totalBytes = 0
For Each dir In dirs
  count = UBound(filesByDir(dir)) + 1
  size = DirectorySize(dir, filesByDir(dir))
  totalFiles = totalFiles + count
  totalBytes = totalBytes + size
  shown = "." & Mid(dir, Len(root) + 1)
  WScript.Echo RightAligned(count, 8) & RightAligned(size, 13) & "  " & shown
Next
WScript.Echo "   -----  -----------"
WScript.Echo "Total " & RightAligned(totalFiles, 2) & " files " & RightAligned(totalBytes, 6) & " bytes in " & _
             Counted(UBound(dirs) + 1, "directory", "directories")

If UBound(failures) < 0 Then
  WScript.Echo "No failures reported"
Else
  WScript.Echo "Failures reported through ErrorNum:"
  For Each failure In failures
    WScript.Echo "  " & failure
  Next
End If

If sample Then fso.DeleteFolder root, True
If UBound(failures) >= 0 Then WScript.Quit 1

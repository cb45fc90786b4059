' Creates Pallwick.Tricks, lists the tree given as the argument and prints what it found:
'   "<directories> directories, <files> files, ErrorNum <n>"
Set t = CreateObject("Pallwick.Tricks")
root = WScript.Arguments(0)
t.DirScanRecursive root
t.FileScanRecursive root, "*"
WScript.Echo t.DirList.Count & " directories, " & t.FileList.Count & " files, ErrorNum " & t.ErrorNum

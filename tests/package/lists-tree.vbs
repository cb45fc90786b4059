' Creates Pallwick.Tricks, lists the tree given as the argument and prints what it found, then scans it
' with Pallwick.Scan and starts and stops a Pallwick.Watch on it:
'   "<directories> directories, <files> files, ErrorNum <n>, scanned <files> files, watched <Running>"
Set t = CreateObject("Pallwick.Tricks")
root = WScript.Arguments(0)
t.DirScanRecursive root
t.FileScanRecursive root, "*"
Set s = CreateObject("Pallwick.Scan")
scanned = 0
For Each e In s.Find(root)
  scanned = scanned + 1
Next
Set w = CreateObject("Pallwick.Watch")
w.Start root
watched = w.Running
w.Stop
WScript.Echo t.DirList.Count & " directories, " & t.FileList.Count & " files, ErrorNum " & t.ErrorNum & _
             ", scanned " & scanned & " files, watched " & watched

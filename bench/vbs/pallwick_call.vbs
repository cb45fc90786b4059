' Times one call of Pallwick.Tricks from the script host, with the script's own Timer around the call
' alone. Prints "seconds=<s> result=<list count, or ThisItem.ItemSize>".
'   cscript pallwick_call.vbs <Method> <directory> <filter, or -> [<probe>]
' With <probe> the script announces "idle" before the call and "done" after it, and each time waits
' until the file <probe>.idle or <probe>.done exists, so that the caller can read the host's memory
' from outside at those two moments.
Option Explicit
Dim args, method, dir, filter, probe, fso, tricks, started, elapsed, result
Set args = WScript.Arguments
method = args(0)
dir = args(1)
filter = args(2)
probe = ""
If args.Count > 3 Then probe = args(3)
Set fso = CreateObject("Scripting.FileSystemObject")
Set tricks = CreateObject("Pallwick.Tricks")

Sub Pause(moment)
  If probe = "" Then Exit Sub
  WScript.Echo moment
  ' A busy wait: Wine's script host has no WScript.Sleep.
  Do Until fso.FileExists(probe & "." & moment)
  Loop
End Sub

Pause "idle"
started = Timer
Select Case method
  Case "DirScanRecursive": tricks.DirScanRecursive dir
  Case "DirScanSimple": tricks.DirScanSimple dir
  Case "FileScanRecursive": tricks.FileScanRecursive dir, filter
  Case "FileScanSimple": tricks.FileScanSimple dir, filter
  Case "GetProperties": tricks.GetProperties dir
  Case Else
    WScript.Echo "unknown method " & method
    WScript.Quit 2
End Select
elapsed = Timer - started
Pause "done"

' Timer restarts at midnight.
If elapsed < 0 Then elapsed = elapsed + 86400
Select Case Left(method, 3)
  Case "Dir": result = tricks.DirList.Count
  Case "Fil": result = tricks.FileList.Count
  Case Else: result = tricks.ThisItem.ItemSize
End Select
WScript.Echo "seconds=" & Replace(CStr(elapsed), ",", ".") & " result=" & Trim(result)

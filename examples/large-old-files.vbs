' large-old-files.vbs: finds the files under a directory that are at least a given size and have not
' been changed for a given number of days, the ones worth archiving or deleting first.
'
'   cscript //nologo large-old-files.vbs DIR [MINSIZE [DAYS]]
'
' MINSIZE is a number of bytes, or of KB, MB or GB with that suffix (default 100MB); DAYS defaults to
' 365. Folders named node_modules or .git are not entered. Exit code: 0 when every directory could be
' read, 1 when a failure was reported, 2 for bad arguments, 3 when Pallwick is not registered.
Option Explicit

Sub Usage()
  WScript.Echo "Usage: cscript //nologo large-old-files.vbs DIR [MINSIZE [DAYS]]" & vbCrLf & _
    "  Lists the files in DIR and below it of at least MINSIZE bytes (a number, or with KB, MB, GB;" & vbCrLf & _
    "  default 100MB) not modified in the last DAYS days (default 365), and their total." & vbCrLf & _
    "  Example: cscript //nologo large-old-files.vbs C:\Data 1GB 730"
  WScript.Quit 2
End Sub

' "250", "64KB", "100MB", "2GB" as a number of bytes; -1 for anything else.
Function Bytes(text)
  Dim units, unit, number
  Bytes = -1
  units = Array("GB", 1073741824, "MB", 1048576, "KB", 1024)
  number = UCase(text)
  For unit = 0 To UBound(units) Step 2
    If Right(number, 2) = units(unit) Then
      number = Left(number, Len(number) - 2)
      If IsNumeric(number) Then Bytes = CDbl(number) * units(unit + 1)
      Exit Function
    End If
  Next
  If IsNumeric(number) Then Bytes = CDbl(number)
End Function

Dim args, i, dir, minimum, days
Set args = WScript.Arguments
For i = 0 To args.Count - 1
  If args(i) = "/?" Or LCase(args(i)) = "/help" Or LCase(args(i)) = "-h" Then Usage
Next
If args.Count < 1 Or args.Count > 3 Then Usage
dir = args(0)
minimum = Bytes("100MB")
days = 365
If args.Count >= 2 Then minimum = Bytes(args(1))
If args.Count = 3 Then
  If Not IsNumeric(args(2)) Then Usage
  days = CLng(args(2))
End If
If dir = "" Or minimum < 0 Or days < 0 Then Usage

Dim s
On Error Resume Next
Set s = CreateObject("Pallwick.Scan")
If Err.Number <> 0 Then
  WScript.Echo "Pallwick.Scan cannot be created (is Pallwick.dll registered for this host's bitness?)"
  WScript.Quit 3
End If
On Error GoTo 0

' The filters are applied while the tree is walked: nothing else is read or kept.
s.MinSize = minimum
s.ModifiedBefore = Now - days
s.ExcludeDirectories = "node_modules;.git"

Dim results, e
Set results = s.Find(dir)
For Each e In results
  WScript.Echo e.Modified & "  " & e.Size & " bytes  " & e.Path
Next

WScript.Echo results.FilesFound & " file(s) of at least " & minimum & " bytes not modified in " & days & _
             " days, " & results.BytesFound & " bytes in all"
If results.Failures.Count > 0 Then
  For Each e In results.Failures
    WScript.Echo "Not read: " & e.Path & " (" & e.Number & " " & e.Description & ")"
  Next
  WScript.Quit 1
End If

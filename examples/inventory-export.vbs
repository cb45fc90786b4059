' inventory-export.vbs: writes every file under a directory, with its size, time and attributes, to a
' CSV file that a spreadsheet or a database reads as it is.
'
'   cscript //nologo inventory-export.vbs DIR OUT.csv [FILTER]
'
' FILTER is a list of name patterns separated by ";" ("*.docx;*.xlsx"; default every file). OUT.csv is
' replaced only once the export is complete: a failed export leaves the file that was there. Exit code:
' 0 when written and every directory could be read, 1 when the export failed or a directory could not
' be read, 2 for bad arguments, 3 when Pallwick is not registered.
Option Explicit

Sub Usage()
  WScript.Echo "Usage: cscript //nologo inventory-export.vbs DIR OUT.csv [FILTER]" & vbCrLf & _
    "  Writes Path,Name,Kind,Size,Modified,Attributes,Depth of each file in DIR and below it, whose" & vbCrLf & _
    "  name matches FILTER (patterns separated by ;), to OUT.csv (UTF-8)." & vbCrLf & _
    "  Example: cscript //nologo inventory-export.vbs C:\Data inventory.csv *.pdf;*.docx"
  WScript.Quit 2
End Sub

Dim args, i, dir, out
Set args = WScript.Arguments
For i = 0 To args.Count - 1
  If args(i) = "/?" Or LCase(args(i)) = "/help" Or LCase(args(i)) = "-h" Then Usage
Next
If args.Count < 2 Or args.Count > 3 Then Usage
dir = args(0)
out = args(1)
If dir = "" Or out = "" Then Usage

Dim s
On Error Resume Next
Set s = CreateObject("Pallwick.Scan")
If Err.Number <> 0 Then
  WScript.Echo "Pallwick.Scan cannot be created (is Pallwick.dll registered for this host's bitness?)"
  WScript.Quit 3
End If
If args.Count = 3 Then
  s.Filter = args(2)
  If Err.Number <> 0 Then
    WScript.Echo "The filter is not usable: " & Err.Description
    WScript.Quit 2
  End If
End If
On Error GoTo 0

Dim rows, f
rows = s.WriteCsv(dir, out)
If rows = 0 And s.ErrorNum <> 0 Then
  WScript.Echo "Nothing written (" & s.ErrorNum & " " & s.ErrorDesc & "); " & out & " is as it was"
  WScript.Quit 1
End If
WScript.Echo "Wrote " & rows & " row(s) to " & out & ", " & s.LastResults.BytesFound & " bytes in all"
If s.LastResults.Failures.Count > 0 Then
  For Each f In s.LastResults.Failures
    WScript.Echo "Not read: " & f.Path & " (" & f.Number & " " & f.Description & ")"
  Next
  WScript.Quit 1
End If

' Temp trees for the VBScript suites, put after assert.vbs by the test driver.
Dim fso
Set fso = CreateObject("Scripting.FileSystemObject")

' A new empty directory under %TEMP%, unique to this run.
Function NewTempDir(label)
  Dim path
  Randomize
  Do
    path = fso.GetSpecialFolder(2) & "\pallwick-" & label & "-" & CStr(Int(Rnd * 1000000))
  Loop While fso.FolderExists(path)
  fso.CreateFolder path
  NewTempDir = path
End Function

' A file of exactly `size` bytes.
Sub MakeFile(path, size)
  Dim stream
  Set stream = fso.CreateTextFile(path, True)
  stream.Write String(size, "x")
  stream.Close
End Sub

Sub RemoveTree(path)
  If fso.FolderExists(path) Then fso.DeleteFolder path, True
End Sub

' The tree the listing checks run on:
'   root\a.txt (10)  root\b.log (5)
'   root\A\a1.txt (3)  root\A\A1\deep.txt (7)
'   root\B (empty)
Function MakeSampleTree(label)
  Dim root
  root = NewTempDir(label)
  MakeFile root & "\a.txt", 10
  MakeFile root & "\b.log", 5
  fso.CreateFolder root & "\A"
  MakeFile root & "\A\a1.txt", 3
  fso.CreateFolder root & "\A\A1"
  MakeFile root & "\A\A1\deep.txt", 7
  fso.CreateFolder root & "\B"
  MakeSampleTree = root
End Function

' The entries of a collection, through For Each, as "|"-joined text.
Function Entries(list)
  Dim entry, text
  text = ""
  For Each entry In list
    If text <> "" Then text = text & "|"
    text = text & entry
  Next
  Entries = text
End Function

' True when `text` contains every "|"-separated part of `parts` and nothing else.
Function SameSet(parts, text)
  Dim a, b, i, j, found
  a = Split(parts, "|")
  b = Split(text, "|")
  SameSet = False
  If UBound(a) <> UBound(b) Then Exit Function
  For i = 0 To UBound(a)
    found = False
    For j = 0 To UBound(b)
      If a(i) = b(j) Then found = True
    Next
    If Not found Then Exit Function
  Next
  SameSet = True
End Function

' GetProperties, CreateNewDirectory, IsExists, DeleteFromDisk and CopyFile through late binding, on a
' temp tree.
' include: assert.vbs fixture.vbs

Dim root
root = MakeSampleTree("items")

Sub CheckModified(path, value, what)
  CheckType "Date", value, what & " LastModified"
  If VarType(value) = vbDate Then
    ' Wine's VBScript has no DateDiff; a date is a number of days.
    Check Abs(CDbl(fso.GetFile(path).DateLastModified) - CDbl(value)) * 86400 <= 2, _
          what & " LastModified " & value & " is the file's time " & fso.GetFile(path).DateLastModified
  End If
End Sub

Sub GetPropertiesOfAFile
  Dim t, p, item
  Set t = CreateObject("Pallwick.Tricks")
  p = root & "\a.txt"
  CheckEqual Empty, t.GetProperties(p), "result"
  Set item = t.ThisItem
  CheckEqual p, item.FullName, "FullName"
  CheckType "Long", item.ItemSize, "ItemSize of a file"
  CheckEqual 10, item.ItemSize, "ItemSize of a file"
  CheckEqual "Archive", item.Attr, "Attr of an ordinary file"
  CheckModified p, item.LastModified, "file"
  CheckEqual 0, t.ErrorNum, "nothing recorded"
End Sub

Sub GetPropertiesOfDirectories
  Dim t, cases, c, p, parts
  Set t = CreateObject("Pallwick.Tricks")
  ' directory given | normalised path | summed size of the files directly inside
  cases = Array(root & "\|" & root & "| 15", root & "\A/|" & root & "\A| 3", _
                root & "\A\A1|" & root & "\A\A1| 7", root & "\B\|" & root & "\B| 0")
  For Each c In cases
    parts = Split(c, "|")
    p = parts(0)
    t.GetProperties p
    CheckEqual parts(1), p, parts(0) & ": the script's variable is normalised"
    CheckEqual parts(1), t.ThisItem.FullName, parts(0) & ": FullName"
    CheckType "String", t.ThisItem.ItemSize, parts(0) & ": ItemSize of a directory"
    CheckEqual parts(2), t.ThisItem.ItemSize, parts(0) & ": ItemSize"
    CheckEqual "Directory or folder", t.ThisItem.Attr, parts(0) & ": Attr"
    CheckType "Date", t.ThisItem.LastModified, parts(0) & ": LastModified"
  Next
  p = root & "\A\\"
  t.GetProperties p
  CheckEqual root & "\A\", p, "two separators: one is kept"
  CheckEqual 0, t.ErrorNum, "nothing recorded"
End Sub

Sub GetPropertiesOfAMissingPath
  Dim t, p, n, before
  Set t = CreateObject("Pallwick.Tricks")
  t.GetProperties root & "\a.txt"
  before = t.ThisItem.LastModified
  p = root & "\nope.txt"
  t.GetProperties p
  CheckEqual p, t.ThisItem.FullName, "FullName is set all the same"
  CheckEqual " 0", t.ThisItem.ItemSize, "ItemSize is the directory sum of nothing"
  CheckEqual "Archive", t.ThisItem.Attr, "Attr keeps the earlier value"
  CheckEqual before, t.ThisItem.LastModified, "LastModified keeps the earlier value"
  CheckFailure t, 76, "Path not found", "the last failure (listing the missing directory)"

  ' A number comes back as its text.
  n = 5
  t.GetProperties n
  CheckEqual "5", n, "a number argument is rewritten as text"
End Sub

Sub ScriptsOwnItemDescIsFilled
  Dim t, mine, p
  Set t = CreateObject("Pallwick.Tricks")
  Set mine = CreateObject("Pallwick.ItemDesc")
  Set t.ThisItem = mine
  Check t.ThisItem Is mine, "ThisItem is the script's object"
  p = root & "\b.log"
  t.GetProperties p
  CheckEqual p, mine.FullName, "the script's object gets FullName"
  CheckEqual 5, mine.ItemSize, "the script's object gets ItemSize"
  Set t.ThisItem = Nothing
  CheckEqual Empty, t.ThisItem.FullName, "after Nothing, a new empty ItemDesc"
  CheckEqual p, mine.FullName, "the script's object keeps its values"
End Sub

Sub ItemDescHoldsAnyVariant
  Dim d
  Set d = CreateObject("Pallwick.ItemDesc")
  CheckEqual Empty, d.FullName, "a new ItemDesc is empty"
  CheckEqual Empty, d.LastModified, "a new ItemDesc is empty"
  d.FullName = "x"
  d.ItemSize = 42
  Set d.Attr = fso
  d.LastModified = #2/3/2001#
  CheckEqual "x", d.FullName, "FullName put"
  CheckEqual 42, d.ItemSize, "ItemSize put"
  Check IsObject(d.Attr), "Attr putref keeps the object"
  CheckEqual #2/3/2001#, d.LastModified, "LastModified put"
End Sub

Sub IsExistsAnswersBooleans
  Dim t, p, v, n, r
  Set t = CreateObject("Pallwick.Tricks")
  p = root & "\a.txt"
  r = t.IsExists(p)
  CheckType "Boolean", r, "IsExists"
  CheckEqual -1, CInt(r), "an existing file is -1"
  CheckEqual True, CBool(r), "an existing file is True"
  CheckEqual 0, t.ErrorNum, "nothing recorded"
  r = t.IsExists(root & "\nope.txt")
  CheckEqual 0, CInt(r), "a missing file is 0"
  CheckFailure t, 53, "File not found", "IsExists of a missing file"
  v = p & "\"
  t.IsExists v
  CheckEqual p, v, "one trailing separator is removed from the variable"
  n = 5
  t.IsExists n
  CheckType "Integer", n, "without a trailing separator the variable is untouched"
  n = Null
  t.ErrorNum = 0
  CheckEqual False, t.IsExists(n), "Null"
  Check IsNull(n), "Null stays Null"
  CheckFailure t, 94, "Invalid use of Null", "IsExists of Null"
End Sub

Sub DeleteFromDiskByPattern
  Dim t, pattern, r
  Set t = CreateObject("Pallwick.Tricks")
  MakeFile root & "\x1.tmp", 1
  MakeFile root & "\x2.tmp", 2
  pattern = root & "\x*.tmp"
  r = t.DeleteFromDisk(pattern)
  CheckEqual -1, CInt(r), "a matching pattern is -1"
  Check Not fso.FileExists(root & "\x1.tmp") And Not fso.FileExists(root & "\x2.tmp"), "the matching files are gone"
  Check fso.FileExists(root & "\a.txt"), "other files stay"
  CheckEqual root & "\x*.tmp", pattern, "the pattern variable is not rewritten"
  CheckEqual 0, t.ErrorNum, "nothing recorded"
  r = t.DeleteFromDisk(pattern)
  CheckEqual 0, CInt(r), "no match is 0"
  CheckEqual False, CBool(r), "no match is False"
  CheckFailure t, 53, "File not found", "DeleteFromDisk without a match"
End Sub

Sub CopyFileTakesTheDestinationFirst
  Dim t, dst, src, r
  Set t = CreateObject("Pallwick.Tricks")
  dst = root & "\copy.txt"
  src = root & "\a.txt\"
  r = t.CopyFile(dst, src)
  CheckEqual -1, CInt(r), "a copy is -1"
  Check fso.FileExists(dst), "the copy is the first argument"
  If fso.FileExists(dst) Then CheckEqual 10, fso.GetFile(dst).Size, "the copy has the source's size"
  CheckEqual root & "\a.txt", src, "the source variable loses its trailing separator"
  CheckEqual root & "\copy.txt", dst, "the destination variable is not rewritten"
  CheckEqual 0, t.ErrorNum, "nothing recorded"

  dst = root & "\copy2.txt"
  r = t.CopyFile(dst, root & "\missing.txt")
  CheckEqual 0, CInt(r), "a missing source is 0"
  Check Not fso.FileExists(dst), "nothing copied"
  CheckEqual -1, t.ErrorNum, "missing source: ErrorNum"
  CheckEqual "Source File does not exist", t.ErrorDesc, "missing source: ErrorDesc"
  CheckEqual "Pallwick", t.ErrorSrc, "missing source: ErrorSrc from the existence test"
End Sub

Sub CreateNewDirectoryMakesOneLevel
  Dim t, p
  Set t = CreateObject("Pallwick.Tricks")
  p = root & "\made"
  CheckEqual Empty, t.CreateNewDirectory(p), "result"
  Check fso.FolderExists(p), "the directory exists"
  CheckEqual 0, t.ErrorNum, "nothing recorded"
  CheckEqual Empty, t.CreateNewDirectory(p), "result after a failure"
  CheckFailure t, 75, "Path/File access error", "an existing directory"
  t.CreateNewDirectory root & "\no\such"
  CheckFailure t, 76, "Path not found", "a missing parent"
  Check Not fso.FolderExists(root & "\no"), "no parent made"
End Sub

On Error Resume Next
BeginGroup "GetPropertiesOfAFile" : GetPropertiesOfAFile : EndGroup Err
BeginGroup "GetPropertiesOfDirectories" : GetPropertiesOfDirectories : EndGroup Err
BeginGroup "GetPropertiesOfAMissingPath" : GetPropertiesOfAMissingPath : EndGroup Err
BeginGroup "ScriptsOwnItemDescIsFilled" : ScriptsOwnItemDescIsFilled : EndGroup Err
BeginGroup "ItemDescHoldsAnyVariant" : ItemDescHoldsAnyVariant : EndGroup Err
BeginGroup "IsExistsAnswersBooleans" : IsExistsAnswersBooleans : EndGroup Err
BeginGroup "DeleteFromDiskByPattern" : DeleteFromDiskByPattern : EndGroup Err
BeginGroup "CopyFileTakesTheDestinationFirst" : CopyFileTakesTheDestinationFirst : EndGroup Err
BeginGroup "CreateNewDirectoryMakesOneLevel" : CreateNewDirectoryMakesOneLevel : EndGroup Err
On Error GoTo 0
RemoveTree root
Finish

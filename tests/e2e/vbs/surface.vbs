' The object's properties as a script sees them: a new object, the error properties, the dispatch
' layer's refusals and the reference members.
' include: assert.vbs fixture.vbs

Dim root
root = MakeSampleTree("surface")

Sub NewObjectStartsEmpty
  Dim t
  Set t = CreateObject("Pallwick.Tricks")
  CheckType "Integer", t.ErrorNum, "ErrorNum"
  CheckEqual 0, t.ErrorNum, "ErrorNum"
  CheckEqual "", t.ErrorDesc, "ErrorDesc"
  CheckEqual "", t.ErrorSrc, "ErrorSrc"
  CheckEqual 0, t.DirList.Count, "DirList"
  CheckEqual 0, t.FileList.Count, "FileList"
  Check t.DirList Is t.DirList, "DirList read twice is one object"
  Check t.FileList Is t.FileList, "FileList read twice is one object"
  Check Not (t.DirList Is t.FileList), "DirList and FileList are two objects"
  Check t.ThisItem Is t.ThisItem, "ThisItem read twice is one object"
  CheckEqual Empty, t.ThisItem.ItemSize, "ThisItem starts empty"
  Check Not (t Is CreateObject("Pallwick.Tricks")), "each creation is a new object"
End Sub

Sub ErrorPropertiesAreAssignable
  Dim t
  Set t = CreateObject("Pallwick.Tricks")
  t.ErrorNum = -32768
  CheckEqual -32768, t.ErrorNum, "lowest ErrorNum"
  t.ErrorNum = 32767
  CheckEqual 32767, t.ErrorNum, "highest ErrorNum"
  t.ErrorDesc = "described"
  t.ErrorSrc = "sourced"
  CheckEqual "described", t.ErrorDesc, "ErrorDesc"
  CheckEqual "sourced", t.ErrorSrc, "ErrorSrc"
End Sub

Sub ErrorNumOutOfRangeIsRefused
  Dim t, values, v, number
  Set t = CreateObject("Pallwick.Tricks")
  values = Array(40000, -40000)
  For Each v In values
    t.ErrorNum = 7
    On Error Resume Next
    t.ErrorNum = v
    number = Err.Number
    On Error GoTo 0
    Check number <> 0, "assigning " & v & " raises an error (got " & number & ")"
    CheckEqual 7, t.ErrorNum, "after assigning " & v & " ErrorNum is unchanged"
  Next
End Sub

Sub FailureIsKeptBySuccessfulCalls
  Dim t
  Set t = CreateObject("Pallwick.Tricks")
  t.DirScanSimple root & "\nope"
  CheckFailure t, 76, "Path not found", "after the failure"
  t.DirScanSimple root
  t.FileScanSimple root, "*.*"
  t.GetProperties root
  Check t.IsExists(root & "\a.txt"), "a successful IsExists"
  CheckFailure t, 76, "Path not found", "after successful calls"
End Sub

Sub NonCollectionIsRefusedForDirList
  Dim t, number, list
  Set t = CreateObject("Pallwick.Tricks")
  t.DirScanSimple root
  Set list = t.DirList
  On Error Resume Next
  Set t.DirList = CreateObject("Pallwick.ItemDesc")
  number = Err.Number
  On Error GoTo 0
  Check number <> 0, "an ItemDesc is not a Collection (got " & number & ")"
  Check t.DirList Is list, "DirList unchanged"
End Sub

On Error Resume Next
BeginGroup "NewObjectStartsEmpty" : NewObjectStartsEmpty : EndGroup Err
BeginGroup "ErrorPropertiesAreAssignable" : ErrorPropertiesAreAssignable : EndGroup Err
BeginGroup "ErrorNumOutOfRangeIsRefused" : ErrorNumOutOfRangeIsRefused : EndGroup Err
BeginGroup "FailureIsKeptBySuccessfulCalls" : FailureIsKeptBySuccessfulCalls : EndGroup Err
BeginGroup "NonCollectionIsRefusedForDirList" : NonCollectionIsRefusedForDirList : EndGroup Err
On Error GoTo 0
RemoveTree root
Finish

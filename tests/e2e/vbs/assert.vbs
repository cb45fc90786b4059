' Checks for the VBScript suites. Wine's VBScript has no ExecuteGlobal, Execute or GetRef, so the test
' driver puts this file (and the others a suite names on its "' include:" line) in front of the suite.
' Each group of checks is a Sub that the suite calls between BeginGroup and EndGroup under
' On Error Resume Next: an unexpected script error ends that group as one failure and the suite goes on.
Option Explicit
Dim passedCount, failedCount, groupName
passedCount = 0
failedCount = 0
groupName = ""

Function Show(value)
  If IsObject(value) Then
    Show = "<" & TypeName(value) & ">"
  ElseIf IsNull(value) Then
    Show = "Null"
  ElseIf IsEmpty(value) Then
    Show = "Empty"
  ElseIf VarType(value) = vbString Then
    Show = """" & value & """"
  Else
    Show = CStr(value) & " (" & TypeName(value) & ")"
  End If
End Function

Sub Check(condition, what)
  If condition Then
    passedCount = passedCount + 1
  Else
    failedCount = failedCount + 1
    WScript.Echo "FAIL [" & groupName & "] " & what
  End If
End Sub

Function IsNumber(value)
  Select Case VarType(value)
    Case vbInteger, vbLong, vbSingle, vbDouble, vbCurrency, vbByte: IsNumber = True
    Case Else: IsNumber = False
  End Select
End Function

' Equal in value and of the same VARIANT type (any two number types compare by value).
Sub CheckEqual(expected, actual, what)
  Dim same
  same = False
  If VarType(expected) = VarType(actual) Or (IsNumber(expected) And IsNumber(actual)) Then
    If IsNull(expected) Or IsEmpty(expected) Then
      same = True
    Else
      same = (expected = actual)
    End If
  End If
  If same Then
    passedCount = passedCount + 1
  Else
    failedCount = failedCount + 1
    WScript.Echo "FAIL [" & groupName & "] " & what & ": expected " & Show(expected) & ", got " & Show(actual)
  End If
End Sub

Sub CheckType(expectedName, value, what)
  CheckEqual expectedName, TypeName(value), what & " type"
End Sub

' The error properties after a call: number, description prefix and source.
Sub CheckFailure(t, number, descriptionStart, what)
  CheckEqual CInt(number), t.ErrorNum, what & ": ErrorNum"
  Check Left(t.ErrorDesc, Len(descriptionStart)) = descriptionStart, _
        what & ": ErrorDesc " & Show(t.ErrorDesc) & " starts with " & Show(descriptionStart)
  CheckEqual "Pallwick", t.ErrorSrc, what & ": ErrorSrc"
End Sub

Sub BeginGroup(name)
  groupName = name
End Sub

Sub EndGroup(scriptError)
  If scriptError.Number <> 0 Then
    failedCount = failedCount + 1
    WScript.Echo "FAIL [" & groupName & "] stopped by script error " & scriptError.Number & _
                 " (" & scriptError.Source & "): " & scriptError.Description
    scriptError.Clear
  End If
End Sub

Sub Finish()
  WScript.Echo passedCount & " passed, " & failedCount & " failed"
  If failedCount > 0 Then WScript.Quit 1
  WScript.Quit 0
End Sub

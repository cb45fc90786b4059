#pragma once
// The boundary between the platform's VARIANTs and the core's values. Empty, Null and text cross as
// themselves; anything else a client hands in is carried as an opaque copy of its VARIANT, whose text
// form is the platform's own conversion, and goes back to the client exactly as it came.

#include <windows.h>
#include <oaidl.h>

#include "component/base/value.h"
#include "platform/win32/raii.h"

namespace pallwick::com {

using win32::Bstr;
using win32::Variant;

Text TextOfBstr(BSTR bstr);

// DISP_E_BADVARTYPE for a VARIANT that is a reference with a NULL pointer, or a chain of
// VT_BYREF|VT_VARIANT that ends in one; S_OK otherwise.
HRESULT CheckVariant(const VARIANT& variant);

// A copy of `source` in `result` (which holds nothing to clear), an object replaced by its default
// value, followed at most a few levels deep: an object whose default value is itself, or that has
// none, fails with DISP_E_TYPEMISMATCH.
HRESULT ValueOfObject(const VARIANT& source, VARIANT& result);
// The platform's conversion of `source` to `type` into `result`, objects taken by ValueOfObject.
HRESULT ChangeType(const VARIANT& source, VARTYPE type, USHORT flags, VARIANT& result);

// The value a VARIANT holds, following VT_BYREF|VT_VARIANT to the variable it refers to, at most a few
// levels deep. Fails for a reference with a NULL pointer (DISP_E_BADVARTYPE), a chain that goes on
// further (DISP_E_TYPEMISMATCH) and a VARIANT the platform cannot copy.
HRESULT ValueOfVariant(const VARIANT& variant, Value& value);
// Stores `value` into `variant`, which holds nothing that needs clearing.
HRESULT StoreValue(const Value& value, VARIANT& variant);
// A VARIANT holding an absent optional argument.
void SetAbsent(VARIANT& variant);
bool IsAbsent(const VARIANT& variant);

// A by-reference argument: its value for the operation, written back to the client's variable only
// when the operation changed it, so a number the operation merely read stays exactly as it was. A
// reference that leads nowhere is a value without a text form; one with a NULL pointer fails status().
class VariantArgument {
 public:
  explicit VariantArgument(VARIANT* argument);
  VariantArgument(const VariantArgument&) = delete;
  VariantArgument& operator=(const VariantArgument&) = delete;
  HRESULT status() const { return status_; }
  Value& value() { return value_; }
  void WriteBack();

 private:
  HRESULT status_;
  VARIANT* target_ = nullptr;
  Value before_;
  Value value_;
};

}  // namespace pallwick::com

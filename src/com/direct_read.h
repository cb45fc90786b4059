#pragma once
// A property read by IDispatch answered by the getter itself, without the type library's dispatcher,
// which is slow under Wine. Anything else goes the standard way, so its answers stay the dispatcher's.

#include <windows.h>
#include <oaidl.h>

namespace pallwick::com {

// A property get with no arguments, for the interface IID_NULL, with a result to fill.
inline bool IsPlainRead(REFIID riid, WORD flags, const DISPPARAMS* params, const VARIANT* result) {
  return result && riid == IID_NULL && (flags & DISPATCH_PROPERTYGET) &&
         !(flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) &&
         (!params || (params->cArgs == 0 && params->cNamedArgs == 0));
}

inline void Store(BSTR value, VARIANT* out) { V_VT(out) = VT_BSTR, V_BSTR(out) = value; }
inline void Store(VARIANT_BOOL value, VARIANT* out) { V_VT(out) = VT_BOOL, V_BOOL(out) = value; }
inline void Store(DATE value, VARIANT* out) { V_VT(out) = VT_DATE, V_DATE(out) = value; }
inline void Store(long value, VARIANT* out) { V_VT(out) = VT_I4, V_I4(out) = value; }
inline void Store(const VARIANT& value, VARIANT* out) { *out = value; }

// Calls `getter` on `object` and, where it succeeds, hands its value out in `result` as the
// dispatcher would; `result` is left alone where it fails.
template <class Object, class Value>
HRESULT ReadInto(Object* object, HRESULT (STDMETHODCALLTYPE Object::*getter)(Value*), VARIANT* result) {
  Value value{};
  const HRESULT hr = (object->*getter)(&value);
  if (SUCCEEDED(hr)) Store(value, result);
  return hr;
}

}  // namespace pallwick::com

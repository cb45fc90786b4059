#pragma once
// A property's value as a client receives it, through an out-parameter the client may have left null.

#include <windows.h>
#include <oleauto.h>

#include "com/error_info.h"
#include "component/base/value.h"
#include "platform/win32/raii.h"

namespace pallwick::automation {

inline VARIANT_BOOL Boolean(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

template <class Out, class In>
HRESULT Copy(In value, Out* result) {
  if (!result) return E_POINTER;
  *result = static_cast<Out>(value);
  return S_OK;
}

// A text's BSTR; memory running out is E_OUTOFMEMORY, never a null string answered as success.
inline HRESULT CopyText(const Text& text, BSTR* result) {
  return com::Guarded([&]() -> HRESULT {
    if (!result) return E_POINTER;
    *result = win32::Bstr(text).release();
    return S_OK;
  });
}

}  // namespace pallwick::automation

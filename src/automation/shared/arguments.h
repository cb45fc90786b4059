#pragma once
// The arguments every object family reads the same way.

#include <windows.h>
#include <oaidl.h>

#include "component/base/outcome.h"
#include "platform/win32/raii.h"

namespace pallwick::automation {

// The client's value itself: a chain of VT_BYREF|VT_VARIANT followed to the variable it ends at.
HRESULT Dereferenced(const VARIANT* value, win32::Variant& copy);

// A path argument as text: Null has none (94), an embedded NUL would make the platform act on another
// path (52).
Outcome<Text> PathOf(VARIANT* argument);

}  // namespace pallwick::automation

#pragma once
// A path argument of a Scan call as text.

#include <oaidl.h>

#include "component/base/value.h"

namespace pallwick::automation {

// Null has no text (94), and a path holding a NUL would make the platform act on another path (52).
Outcome<Text> PathOf(VARIANT* argument);

}  // namespace pallwick::automation

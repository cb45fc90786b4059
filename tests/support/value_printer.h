#pragma once
// Readable values in the suites' failure messages (found by GoogleTest through the value's namespace).

#include <ostream>

#include "component/value.h"

namespace pallwick {

void PrintTo(const Value& value, std::ostream* os);

}  // namespace pallwick

#pragma once
// Readable values in the suites' failure messages (found by GoogleTest through the value's namespace).

#include <gtest/gtest.h>

#include <ostream>

#include "component/base/outcome.h"
#include "component/base/value.h"

namespace pallwick {

void PrintTo(const Value& value, std::ostream* os);
void PrintTo(const ErrorRecord& failure, std::ostream* os);

template <class T>
void PrintTo(const Outcome<T>& outcome, std::ostream* os) {
  if (outcome.ok())
    *os << "value " << ::testing::PrintToString(outcome.value());
  else
    PrintTo(outcome.error(), os);
}

}  // namespace pallwick

/*
 * Prints values and failures with their kind in front, so that a text "3" and a number 3 look
 * different in a mismatch.
 */
#include "support/value_printer.h"

#include <gtest/gtest.h>

namespace pallwick {

void PrintTo(const Value& value, std::ostream* os) {
  // The accessors are tried in turn, and the first non-null pointer decides the kind; what is left
  // prints as opaque.
  if (value.IsEmpty()) *os << "Empty";
  else if (value.IsNull()) *os << "Null";
  else if (const Text* text = value.AsText()) *os << "Text " << ::testing::PrintToString(*text);
  else if (const std::int32_t* number = value.AsInt32()) *os << "Int32 " << *number;
  else if (const double* number = value.AsDouble()) *os << "Double " << std::fixed << *number;
  else if (const Date* date = value.AsDate()) *os << "Date " << date->serial;
  else *os << "Opaque " << value.AsOpaque();
}

void PrintTo(const ErrorRecord& failure, std::ostream* os) {
  *os << "failure " << failure.number << " " << ::testing::PrintToString(failure.description) << " from "
      << ::testing::PrintToString(failure.source);
}

}  // namespace pallwick

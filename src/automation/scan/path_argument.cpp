/*
 * Turns a call's argument into path text: a missing or unconvertible argument is a type mismatch,
 * and a failure of TextOf is passed on as it is.
 */
#include "automation/scan/path_argument.h"

#include "com/variant_value.h"
#include "component/base/failures.h"

namespace pallwick::automation {

Outcome<Text> PathOf(VARIANT* argument) {
  Value value;
  if (!argument || FAILED(com::ValueOfVariant(*argument, value))) return Failure(failure::kTypeMismatch);
  auto text = TextOf(value);
  if (!text) return text;
  if (text.value().find(u'\0') != Text::npos) return Failure(failure::kBadFileName);
  return text;
}

}  // namespace pallwick::automation

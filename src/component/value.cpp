#include "component/value.h"

#include "component/failures.h"

namespace pallwick {

Outcome<Text> TextOf(const Value& value) {
  if (value.IsEmpty()) return Text();
  if (value.IsNull()) return Failure(failure::kInvalidUseOfNull);
  if (const Text* text = value.AsText()) return *text;
  // An opaque value holding a null pointer is skipped here and ends as the type mismatch.
  if (const OpaqueValue* opaque = value.AsOpaque()) return opaque->TextForm();
  if (const std::int32_t* number = value.AsInt32()) {
    std::string digits = std::to_string(*number);
    return Text(digits.begin(), digits.end());
  }
  return Failure(failure::kTypeMismatch);
}

namespace {
Outcome<Text> JoinOperand(const Value& value) {
  return value.IsNull() ? Outcome<Text>(Text()) : TextOf(value);
}
}  // namespace

Outcome<Text> Join(const Value& left, std::u16string_view separator, const Value& right) {
  Outcome<Text> head = JoinOperand(left);
  if (!head) return head;
  Outcome<Text> tail = JoinOperand(right);
  if (!tail) return tail;
  Text joined = std::move(head).value();
  joined.reserve(joined.size() + separator.size() + tail.value().size());
  joined += separator;
  joined += tail.value();
  return joined;
}

}  // namespace pallwick

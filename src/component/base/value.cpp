#include "component/base/value.h"

#include "component/base/failures.h"

namespace pallwick {

Outcome<Text> TextOf(const Value& value) {
  if (value.IsEmpty()) return Text();
  if (value.IsNull()) return Failure(failure::kInvalidUseOfNull);
  if (const Text* text = value.AsText()) return *text;
  if (const OpaqueValue* opaque = value.AsOpaque()) return opaque->TextForm();
  if (const std::int32_t* number = value.AsInt32()) {
    std::string digits = std::to_string(*number);
    return Text(digits.begin(), digits.end());
  }
  return Failure(failure::kTypeMismatch);
}

Status AppendJoinOperand(Text& joined, const Value& operand) {
  if (operand.IsNull()) return Succeeded();
  if (const Text* text = operand.AsText()) {
    joined += *text;  // the common case, without a copy on the way
    return Succeeded();
  }
  Outcome<Text> text = TextOf(operand);
  if (!text) return text.error();
  joined += text.value();
  return Succeeded();
}

Outcome<Text> Join(const Value& left, std::u16string_view separator, const Value& right) {
  Text joined;
  if (Status head = AppendJoinOperand(joined, left); !head) return head.error();
  joined += separator;
  if (Status tail = AppendJoinOperand(joined, right); !tail) return tail.error();
  return joined;
}

}  // namespace pallwick

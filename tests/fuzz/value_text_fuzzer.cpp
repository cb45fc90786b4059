// Text forms of values and joins of two values around a separator, for every kind a value can
// hold: Empty, Null, text, a 32-bit integer, a double, a date and an opaque client value.

#include "component/base/failures.h"
#include "fuzz_support.h"

namespace {

using namespace pallwick;

// The decimal form of an integer: an optional minus, then digits without a leading zero.
bool IsDecimalOf(const Text& text, std::int32_t number) {
  const std::size_t first = !text.empty() && text[0] == u'-' ? 1 : 0;
  if (text.size() == first || (text[first] == u'0' && text.size() > first + 1)) return false;
  std::int64_t magnitude = 0;
  for (std::size_t i = first; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9' || i - first > 10) return false;
    magnitude = magnitude * 10 + (text[i] - u'0');
  }
  return (first ? -magnitude : magnitude) == number && (number < 0) == (first == 1);
}

void CheckTextOf(const Value& value) {
  const Outcome<Text> text = TextOf(value);
  if (value.IsEmpty()) {
    fuzz::Require(text.ok() && text.value().empty(), "Empty is the empty text");
  } else if (value.IsNull()) {
    fuzz::Require(!text.ok() && text.error().number == failure::kInvalidUseOfNull, "Null has no text (94)");
  } else if (const Text* own = value.AsText()) {
    fuzz::Require(text.ok() && text.value() == *own, "a text is its own text form");
  } else if (const OpaqueValue* opaque = value.AsOpaque()) {
    const Outcome<Text> platform = opaque->TextForm();
    fuzz::Require(text.ok() == platform.ok(), "an opaque value converts through the platform");
    fuzz::Require(text.ok() ? text.value() == platform.value() : text.error() == platform.error(),
                  "an opaque value's text form is the platform's, failure included");
  } else if (const std::int32_t* number = value.AsInt32()) {
    fuzz::Require(text.ok() && IsDecimalOf(text.value(), *number), "an integer gives its decimal digits");
  } else {
    fuzz::Require(!text.ok() && text.error().number == failure::kTypeMismatch,
                  "a double or date has no text form in the core (13)");
  }
}

void RequireSame(const Outcome<Text>& got, const Outcome<Text>& expected, const char* property) {
  fuzz::Require(got.ok() == expected.ok(), property);
  if (got.ok())
    fuzz::Require(got.value() == expected.value(), property);
  else
    fuzz::Require(got.error() == expected.error(), property);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const Value left = fuzz::NextValue(data, 48);
  const Value right = fuzz::NextValue(data, 48);
  const Text separator = fuzz::NextText(data, 4);

  CheckTextOf(left);
  CheckTextOf(right);

  // Null joins as the empty text; the first operand without a text form is the join's failure.
  const Outcome<Text> head = left.IsNull() ? Outcome<Text>(Text()) : TextOf(left);
  const Outcome<Text> tail = right.IsNull() ? Outcome<Text>(Text()) : TextOf(right);
  const Outcome<Text> joined = Join(left, separator, right);
  if (!head)
    RequireSame(joined, head, "the left operand's failure is the join's");
  else if (!tail)
    RequireSame(joined, tail, "the right operand's failure is the join's");
  else
    RequireSame(joined, head.value() + separator + tail.value(), "a join is left, separator, right");
  return 0;
}

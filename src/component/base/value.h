#pragma once
// The component's value model: what an automation argument or member holds, as far as the portable
// code needs to know. Values the core itself writes have kinds of their own; everything a client hands
// in that is not Empty, Null or text arrives as an opaque value whose text form the automation layer
// supplies with the platform's own conversion, so the core never guesses one.

#include <cstdint>
#include <memory>
#include <string_view>
#include <variant>

#include "component/base/outcome.h"

namespace pallwick {

// A client's value the core carries without looking inside: a number, a date, an object, an array.
class OpaqueValue {
 public:
  virtual ~OpaqueValue() = default;
  // The platform's conversion of the value to text, or why it has none.
  virtual Outcome<Text> TextForm() const = 0;
};

struct Empty { bool operator==(const Empty&) const = default; };
struct Null { bool operator==(const Null&) const = default; };
struct Date { double serial = 0; bool operator==(const Date&) const = default; };  // automation date

// Empty, Null, text, a 32-bit integer, a double, a date, or an opaque client value.
class Value {
 public:
  using Opaque = std::shared_ptr<const OpaqueValue>;

  Value() = default;
  Value(Null) : v_(Null{}) {}
  Value(Text text) : v_(std::move(text)) {}
  Value(const char16_t* text) : v_(Text(text)) {}
  Value(std::int32_t number) : v_(number) {}
  Value(double number) : v_(number) {}
  Value(Date date) : v_(date) {}
  Value(Opaque opaque) : v_(std::move(opaque)) {}

  bool IsEmpty() const { return std::holds_alternative<Empty>(v_); }
  bool IsNull() const { return std::holds_alternative<Null>(v_); }
  const Text* AsText() const { return std::get_if<Text>(&v_); }
  const std::int32_t* AsInt32() const { return std::get_if<std::int32_t>(&v_); }
  const double* AsDouble() const { return std::get_if<double>(&v_); }
  const Date* AsDate() const { return std::get_if<Date>(&v_); }
  const OpaqueValue* AsOpaque() const {
    auto p = std::get_if<Opaque>(&v_);
    return p ? p->get() : nullptr;
  }

  bool operator==(const Value& other) const = default;

 private:
  std::variant<Empty, Null, Text, std::int32_t, double, Date, Opaque> v_;
};

// The text form of a value: Empty is the empty text, Null has none (94), an opaque value converts
// through the platform, a 32-bit integer gives its decimal digits. A double or date that the core wrote
// reaches it again only through the automation boundary, as an opaque value, so here it has none (13).
Outcome<Text> TextOf(const Value& value);

// Appends an operand of a join to `joined` in its text form, Null as the empty text.
Status AppendJoinOperand(Text& joined, const Value& operand);

// Joins two operands around a separator, each in its text form; Null joins as the empty text.
Outcome<Text> Join(const Value& left, std::u16string_view separator, const Value& right);

}  // namespace pallwick

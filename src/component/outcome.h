#pragma once
// The result of a step that can fail: a value, or the failure that took its place.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace pallwick {

using Text = std::u16string;  // counted 16-bit characters; absent and empty are the same value

// Number, description and source of one failure.
struct ErrorRecord {
  std::int32_t number = 0;
  Text description;
  Text source;
  bool operator==(const ErrorRecord&) const = default;
};

template <class T>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : state_(std::move(value)) {}
  Outcome(ErrorRecord failure) : state_(std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const ErrorRecord& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, ErrorRecord> state_;
};

// A step with no value of its own.
struct Done {};
using Status = Outcome<Done>;
inline Status Succeeded() { return Done{}; }

}  // namespace pallwick

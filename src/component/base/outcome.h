#pragma once
// The result of a step that can fail: a value, or the failure that took its place.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// Reading the value of a failure, or the failure of a value, is a fault of the caller: it stops the
// process at once, naming the misuse, rather than surface as an exception far from its cause.
[[noreturn]] inline void OutcomeMisused(const char* what) {
  std::fprintf(stderr, "Outcome misused: %s\n", what);
  std::abort();
}

template <class T>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : state_(std::move(value)) {}
  Outcome(ErrorRecord failure) : state_(std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const& {
    if (!ok()) OutcomeMisused("value() of a failure");
    return *std::get_if<0>(&state_);
  }
  T&& value() && {
    if (!ok()) OutcomeMisused("value() of a failure");
    return std::move(*std::get_if<0>(&state_));
  }
  const ErrorRecord& error() const {
    if (ok()) OutcomeMisused("error() of a value");
    return *std::get_if<1>(&state_);
  }

 private:
  std::variant<T, ErrorRecord> state_;
};

// A step with no value of its own.
struct Done {};
using Status = Outcome<Done>;
inline Status Succeeded() { return Done{}; }

}  // namespace pallwick

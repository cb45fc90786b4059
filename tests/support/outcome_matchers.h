#pragma once
// GoogleTest matchers for an Outcome, so a check says what it expects in one line and a mismatch
// shows the failure that came instead:
//   EXPECT_THAT(fs.QueryLength(path), HasValue(3));
//   EXPECT_THAT(fs.ListFirst(pattern, mask), FailsWith(failure::kPathNotFound));
//   EXPECT_THAT(list.Add(item, key), Fails(Failure(failure::kDuplicateKey)));
//   ASSERT_THAT(fs.MakeDirectory(path), Succeeds());

#include <gmock/gmock.h>

#include <ostream>
#include <utility>

#include "component/base/outcome.h"
#include "support/value_printer.h"

namespace pallwick::testing {

namespace detail {

// The Outcome matcher for any value type, made from a matcher of the value or of the failure.
template <class Inner, bool kOfValue>
class OutcomeMatcher {
 public:
  explicit OutcomeMatcher(Inner inner) : inner_(std::move(inner)) {}

  template <class T>
  operator ::testing::Matcher<const Outcome<T>&>() const {
    using Part = std::conditional_t<kOfValue, T, ErrorRecord>;
    return ::testing::Matcher<const Outcome<T>&>(new Impl<T>(::testing::SafeMatcherCast<const Part&>(inner_)));
  }

 private:
  template <class T>
  class Impl final : public ::testing::MatcherInterface<const Outcome<T>&> {
    using Part = std::conditional_t<kOfValue, T, ErrorRecord>;

   public:
    explicit Impl(::testing::Matcher<const Part&> inner) : inner_(std::move(inner)) {}

    bool MatchAndExplain(const Outcome<T>& outcome, ::testing::MatchResultListener* listener) const override {
      if (outcome.ok() != kOfValue) {
        if constexpr (kOfValue)
          *listener << "which failed with " << ::testing::PrintToString(outcome.error());
        else
          *listener << "which holds a value";
        return false;
      }
      if constexpr (kOfValue)
        return inner_.MatchAndExplain(outcome.value(), listener);
      else
        return inner_.MatchAndExplain(outcome.error(), listener);
    }
    void DescribeTo(std::ostream* os) const override {
      *os << (kOfValue ? "holds a value that " : "failed with a failure that ");
      inner_.DescribeTo(os);
    }
    void DescribeNegationTo(std::ostream* os) const override {
      *os << (kOfValue ? "failed, or holds a value that " : "holds a value, or failed with a failure that ");
      inner_.DescribeNegationTo(os);
    }

   private:
    ::testing::Matcher<const Part&> inner_;
  };

  Inner inner_;
};

}  // namespace detail

// A value that `inner` (a value or a matcher) matches.
template <class Inner>
auto HasValue(Inner inner) {
  return detail::OutcomeMatcher<Inner, true>(std::move(inner));
}
// A Status that holds no failure.
inline auto Succeeds() { return HasValue(::testing::_); }
// A failure that `inner` (an ErrorRecord or a matcher of one) matches; any failure without it.
template <class Inner>
auto Fails(Inner inner) {
  return detail::OutcomeMatcher<Inner, false>(std::move(inner));
}
inline auto Fails() { return Fails(::testing::_); }
// A failure with the number `number`, whatever its texts.
inline auto FailsWith(std::int32_t number) { return Fails(::testing::Field("number", &ErrorRecord::number, number)); }

}  // namespace pallwick::testing

// Misreading an Outcome stops the process where the misuse is, naming it.
#include <gtest/gtest.h>

#include "component/base/outcome.h"

namespace pallwick {
namespace {

const ErrorRecord kFailure{53, u"File not found", u"Pallwick.Tricks"};

TEST(OutcomeDeathTest, TheValueOfAFailureStopsTheProcess) {
  const Outcome<int> failed = kFailure;
  EXPECT_DEATH((void)failed.value(), "value\\(\\) of a failure");
  EXPECT_DEATH((void)Outcome<std::string>(kFailure).value(), "value\\(\\) of a failure");
}

TEST(OutcomeDeathTest, TheFailureOfAValueStopsTheProcess) {
  const Outcome<int> value = 7;
  EXPECT_DEATH((void)value.error(), "error\\(\\) of a value");
}

}  // namespace
}  // namespace pallwick

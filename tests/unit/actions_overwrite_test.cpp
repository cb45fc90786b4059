// Whether a file is copied over what its destination holds, and the reason the log gives.

#include <gtest/gtest.h>

#include "actions/overwrite_decision.h"
#include "actions/tree_settings.h"

namespace pallwick::actions {
namespace {

// Dates count in days, so one second is 1/86400.
constexpr double kSecond = 1.0 / 86400;

TEST(ActionsOverwriteTest, EachModeDecidesByTimeAndSize) {
  // The destinations below differ from this source in one respect at a time. Their names describe
  // the destination, while a Reason describes the source: against older_there the source is the
  // newer one, so the reason is kNewer.
  const FileFacts source{100, Date{45000}};
  // An optional without a value stands for a destination file that doesn't exist.
  const std::optional<FileFacts> missing;
  const std::optional<FileFacts> same = FileFacts{100, Date{45000}};
  const std::optional<FileFacts> older_there = FileFacts{100, Date{45000 - kSecond}};
  const std::optional<FileFacts> newer_there = FileFacts{100, Date{45000 + kSecond}};
  const std::optional<FileFacts> resized = FileFacts{99, Date{45000}};
  struct Case {
    std::int32_t mode;
    std::optional<FileFacts> destination;
    OverwriteDecision expected;
  };
  // The reason is the outcome of the comparison and doesn't depend on the mode, so it is given for
  // refusals too. kNever refuses older_there but still reports kNewer. A file with the same time
  // and another size is copied by kWhenDifferent but not by kWhenNewer, which goes by time alone.
  const Case cases[] = {
      {overwrite::kNever, missing, {true, Reason::kMissing}},
      {overwrite::kNever, same, {false, Reason::kSame}},
      {overwrite::kNever, older_there, {false, Reason::kNewer}},
      {overwrite::kNever, resized, {false, Reason::kDifferent}},
      {overwrite::kWhenNewer, missing, {true, Reason::kMissing}},
      {overwrite::kWhenNewer, older_there, {true, Reason::kNewer}},
      {overwrite::kWhenNewer, newer_there, {false, Reason::kOlder}},
      {overwrite::kWhenNewer, same, {false, Reason::kSame}},
      {overwrite::kWhenNewer, resized, {false, Reason::kDifferent}},
      {overwrite::kWhenDifferent, missing, {true, Reason::kMissing}},
      {overwrite::kWhenDifferent, same, {false, Reason::kSame}},
      {overwrite::kWhenDifferent, older_there, {true, Reason::kNewer}},
      {overwrite::kWhenDifferent, newer_there, {true, Reason::kOlder}},
      {overwrite::kWhenDifferent, resized, {true, Reason::kDifferent}},
      {overwrite::kAlways, same, {true, Reason::kSame}},
      {overwrite::kAlways, newer_there, {true, Reason::kOlder}},
      {overwrite::kAlways, missing, {true, Reason::kMissing}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecideOverwrite(c.mode, source, c.destination), c.expected)
        << "mode " << c.mode << ", reason " << ReasonWord(c.expected.reason);
}

// A copy keeps the time to the millisecond at best; less than half a millisecond apart is the same.
TEST(ActionsOverwriteTest, TimesWithinAMillisecondAreTheSame) {
  // 0.4 ms, just under the limit despite the name. Three times this is 1.2 ms, clearly beyond it,
  // and makes the source the older one. The sizes are equal, so only the time decides.
  const double half_ms = 0.4 / 86400000;
  EXPECT_EQ(Compared(FileFacts{1, Date{45000}}, FileFacts{1, Date{45000 + half_ms}}), Reason::kSame);
  EXPECT_EQ(Compared(FileFacts{1, Date{45000}}, FileFacts{1, Date{45000 + 3 * half_ms}}), Reason::kOlder);
}

TEST(ActionsOverwriteTest, SettingsOutsideTheirRangesAreRefused) {
  // The modes run from 0 to 3, tested at both ends and one step outside. For Retries and RetryWait
  // only the lower end is tested: zero is accepted, a negative value is not.
  EXPECT_FALSE(check::Overwrite(-1));
  EXPECT_FALSE(check::Overwrite(4));
  EXPECT_TRUE(check::Overwrite(0));
  EXPECT_TRUE(check::Overwrite(3));
  EXPECT_FALSE(check::Retries(-1));
  EXPECT_TRUE(check::Retries(0));
  EXPECT_FALSE(check::RetryWait(-1));
  EXPECT_TRUE(check::RetryWait(0));
}

}  // namespace
}  // namespace pallwick::actions

// The scan's name patterns and the checks its settings get when a client assigns them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "component/base/failures.h"
#include "scan/name_patterns.h"
#include "scan_support.h"

namespace pallwick::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct PatternCase {
  const char16_t* name;
  const char16_t* pattern;
  bool matches;
};

TEST(ScanPatternTest, StarTakesAnyRunQuestionMarkExactlyOneLetterCaseFolded) {
  const MemoryReader folding;
  // `abcbc` against `a*bc` needs the star to widen: taking nothing leaves a second `bc` unmatched,
  // taking `bc` lets the pattern end with the name. `abcb` fails because it ends in `cb` however
  // much the star takes. `*.*` needs a real dot, so `abc` does not match it.
  const PatternCase cases[] = {
      {u"report.txt", u"*", true},          {u"", u"*", true},
      {u"report.txt", u"*.TXT", true},      {u"report.txt.bak", u"*.txt", false},
      {u"abc", u"a?c", true},               {u"ac", u"a?c", false},
      {u"abbc", u"a?c", false},             {u"a", u"?", true},
      {u"", u"?", false},                   {u"aXbYc", u"a*b*c", true},
      {u"abcbc", u"a*bc", true},            {u"abcb", u"a*bc", false},
      {u"abc", u"*.*", false},              {u"a.b", u"*.*", true},
      {u"node_modules", u"node_*", true},   {u"NODE_MODULES", u"node_modules", true},
      {u"\u00c9t\u00e9", u"\u00e9T\u00c9", true},  // letters beyond ASCII fold too
      {u"~snapshot", u"~*", true},          {u"abc", u"abc*", true},
      {u"abc", u"abcd", false},             {u"abc", u"", false},
      {u"x", u"**", true},
  };
  for (const PatternCase& c : cases)
    EXPECT_EQ(scan::MatchesPattern(c.name, c.pattern, folding), c.matches) << ::testing::PrintToString(Text(c.name))
                                                                         << " against "
                                                                         << ::testing::PrintToString(Text(c.pattern));
}

TEST(ScanPatternTest, AnyOfSeveralPatternsMatches) {
  const MemoryReader folding;
  const std::vector<Text> patterns{u"*.log", u".git"};
  EXPECT_TRUE(scan::MatchesAnyPattern(u".GIT", patterns, folding));
  EXPECT_TRUE(scan::MatchesAnyPattern(u"a.log", patterns, folding));
  EXPECT_FALSE(scan::MatchesAnyPattern(u"a.txt", patterns, folding));
  // An empty list matches no name here, while a walk whose filter is empty takes every name, so
  // that meaning is not this function's to give.
  EXPECT_FALSE(scan::MatchesAnyPattern(u"a.txt", {}, folding));
}

TEST(ScanSettingsCheckTest, PatternsSplitAtSemicolonsWithoutTheSpacesAroundThemOrEmptyOnes) {
  // The text splits into `*.txt`, ` *.log `, an empty piece and `  node_modules`; trimming gives
  // three patterns and the empty piece is dropped rather than refused.
  EXPECT_THAT(scan::check::Patterns(u"*.txt; *.log ;;  node_modules"),
              HasValue(ElementsAre(u"*.txt", u"*.log", u"node_modules")));
  EXPECT_THAT(scan::check::Patterns(u""), HasValue(IsEmpty()));
  // A space inside a pattern belongs to it, since file names may hold spaces.
  EXPECT_THAT(scan::check::Patterns(u"a b.txt"), HasValue(ElementsAre(u"a b.txt")));
}

TEST(ScanSettingsCheckTest, APatternWithASeparatorColonOrControlCharacterIsRefused) {
  // In the last text `a` is fine and `b\nc` is not: one bad piece refuses the whole setting, so no
  // shortened list comes back.
  for (const Text& bad : {Text(u"sub\\*.txt"), Text(u"sub/x"), Text(u"C:*"), Text(u"a\tb"), Text(u"a;b\nc")}) {
    const Outcome<std::vector<Text>> checked = scan::check::Patterns(bad);
    ASSERT_FALSE(checked.ok()) << ::testing::PrintToString(bad);
    EXPECT_EQ(checked.error().number, failure::kInvalidArgument);
    EXPECT_NE(checked.error().description, FailureText(failure::kInvalidArgument));
  }
}

TEST(ScanSettingsCheckTest, NumbersOutsideTheirRangeAreRefusedWithAClearDescription) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // Each pair holds a check's result and whether it should accept. A size bound takes -1 but
  // refuses -0.5 and -5, so its rule is not simply "at least -1". NaN needs its own row because it
  // compares false with every number and slips past a test such as `value < 0`. 5e12 is a size
  // that does not fit in 32 bits.
  const std::vector<std::pair<Status, bool>> checks = {
      {scan::check::MaxDepth(-1), true},          {scan::check::MaxDepth(0), true},
      {scan::check::MaxDepth(-2), false},         {scan::check::SizeBound(-1), true},
      {scan::check::SizeBound(0), true},          {scan::check::SizeBound(5e12), true},
      {scan::check::SizeBound(-5), false},        {scan::check::SizeBound(-0.5), false},
      {scan::check::SizeBound(nan), false},       {scan::check::SizeBound(infinity), false},
      {scan::check::Kind(1), true},               {scan::check::Kind(3), true},
      {scan::check::Kind(0), false},              {scan::check::Kind(4), false},
      {scan::check::ProgressInterval(0), true},   {scan::check::ProgressInterval(500), true},
      {scan::check::ProgressInterval(-1), false},
  };
  for (std::size_t i = 0; i < checks.size(); ++i) {
    const auto& [status, accepted] = checks[i];
    ASSERT_EQ(status.ok(), accepted) << "check " << i;
    // An accepted status carries no error to read, so the lines below are for refusals.
    if (accepted) continue;
    EXPECT_EQ(status.error().number, failure::kInvalidArgument) << "check " << i;
    EXPECT_EQ(status.error().source, kErrorSource);
    // The description has to say more than the general text for this error number.
    EXPECT_NE(status.error().description, FailureText(failure::kInvalidArgument));
  }
}

}  // namespace
}  // namespace pallwick::testing

// Which filters are matched in-process, and how, with the in-memory reader's case folding.

#include <gtest/gtest.h>

#include "component/names/star_filter.h"
#include "support/memory_reader.h"
#include "support/value_printer.h"

namespace pallwick {
namespace {

// The refused filters contain a question mark, a separator, a colon, a reserved or control
// character, end in a dot or space, or have two dots in a row. Empty text and anything beyond 255
// characters are refused as well. The row holding a NUL passes its length of 3, since the text
// would otherwise stop at the a.
TEST(StarFilter, OnlyStarsAndLiteralCharactersQualify) {
  const struct {
    Text filter;
    bool qualifies;
  } cases[] = {
      {u"*.txt", true},        {u"data*", true},       {u"*report*.log", true}, {u"*", true},
      {u"*.*", true},          {u"**", true},          {u"*.**", true},         {u".txt", true},
      {u".*", true},           {u"a b.txt", true},     {u"Zo\u00eb*", true},    {u"*.txt.*", true},
      {u"", false},            {u"?.txt", false},      {u"a?b*", false},        {u"*.", false},
      {u"a.txt.", false},      {u"*.txt ", false},     {u"a..b", false},        {u"*..*", false},
      {u"sub\\*.txt", false},  {u"sub/*.txt", false},  {u"C:*.txt", false},     {u"<.txt", false},
      {u"a>", false},          {u"\"a\"", false},      {u"a|b", false},         {Text(u"a\0b", 3), false},
      {u"a\tb", false},       {Text(255, u'a'), true}, {Text(256, u'a'), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StarFilter::Of(c.filter).has_value(), c.qualifies) << ::testing::PrintToString(c.filter);
}

// A leading star is what separates *.* from .*, because the latter still demands a name that
// begins with a dot.
TEST(StarFilter, FiltersOfStarsAndDotsThatBeginWithAStarMatchEveryName) {
  // Of gives an optional result that is dereferenced without a check, so filters added to these
  // lists must qualify.
  for (const Text every : {u"*", u"*.*", u"**", u"*.**", u"*.*.*"})
    EXPECT_TRUE(StarFilter::Of(every)->MatchesEveryName()) << ::testing::PrintToString(every);
  for (const Text some : {u".*", u"*.txt", u"*a", u"a*"})
    EXPECT_FALSE(StarFilter::Of(some)->MatchesEveryName()) << ::testing::PrintToString(some);
}

TEST(StarFilter, MatchesTheLongNameOrTheShortNameWithoutRegardToCase) {
  // Passed to Matches for its case folding. The micro sign row depends on how this reader folds
  // and would need another look with a different one.
  MemoryReader names;
  // An empty short name leaves the long name alone to decide. The page.html rows show the short
  // name rescuing a match that the long name fails.
  const struct {
    Text filter, name, short_name;
    bool matches;
  } cases[] = {
      {u"*.txt", u"A.TXT", u"", true},
      {u"*.txt", u"a.txt.bak", u"", false},
      {u"*.txt", u"a.txtx", u"", false},
      {u"*.htm", u"page.html", u"", false},
      {u"*.htm", u"page.html", u"PAGE~1.HTM", true},
      {u"*.HTML", u"page.html", u"PAGE~1.HTM", true},
      {u"*.*", u"noext", u"", true},
      {u"*.txt.*", u"a.txt", u"", true},  // the stars and dots that end it match the end of a name
      {u"*.txt.*", u"a.txt.gz", u"", true},
      {u"*.txt.*", u"a.txtgz", u"", false},
      {u"data*", u"Data2024.csv", u"", true},
      {u"data*", u"mydata", u"", false},
      {u"*report*.log", u"the-REPORT-final.LOG", u"", true},
      {u"*report*.log", u"report.log", u"", true},
      {u"*report*.log", u"reportlog", u"", false},
      {u"*report*.log", u"a.log.report", u"", false},
      {u"*a*a*", u"aa", u"", true},
      {u"*a*a*", u"a", u"", false},  // one character cannot stand for both
      {u"ab*ba", u"aba", u"", false},
      {u"ab*ba", u"abba", u"", true},
      {u"report.txt", u"REPORT.TXT", u"", true},
      {u"report.txt", u"report.txt2", u"", false},
      {u".*", u"x.y", u"", false},
      {u".*", u".profile", u"", true},
      {u"zo\u00eb*", u"ZO\u00cb.txt", u"", true},
      {u"\u00b5*", u"\u039c.txt", u"", false},  // as the in-memory reader folds: the micro sign is its own
  };
  // In the ab*ba row, aba fails because start and end would have to share the b: the filter needs
  // four characters and the name has three.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.filter) + " " + ::testing::PrintToString(c.name));
    const ListedEntry entry{c.name, std::nullopt, c.short_name};
    EXPECT_EQ(StarFilter::Of(c.filter)->Matches(entry, names), c.matches);
  }
}

}  // namespace
}  // namespace pallwick

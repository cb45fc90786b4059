// The portable name matcher against the platform's rules.

#include <gtest/gtest.h>

#include <iterator>

#include "component/names/name_matching.h"

namespace pallwick {
namespace {

struct WildcardCase {
  const char16_t* name;
  const char16_t* pattern;
  bool matches;
};

// The ASCII cases agree with FindFirstFileW under Wine 8.
TEST(MatchesWildcard, FollowsThePlatformRules) {
  const WildcardCase cases[] = {
      {u"a.txt", u"*.txt", true},     {u"A.TXT", u"*.txt", true},    {u"a.txt.bak", u"*.txt", false},
      {u"abc", u"*.*", true},         {u"a.b.c", u"*.*", true},      {u"abc", u"*", true},
      {u"a", u"?", true},             {u"ab", u"?", false},          {u"", u"?", false},
      {u"abc", u"a?c", true},         {u"ac", u"a?c", false},        {u"abcbc", u"a*bc", true},
      {u"abcb", u"a*bc", false},      {u".txt", u"*.t?t", true},     {u"..", u"?.*", true},
      {u"abc", u"abc.", true},        {u"readme", u"*e", true},      {u"readme.md", u"*e", false},
      {u"x1y2", u"x*y*", true},       {u"abc", u"abd", false},       {u"Ärger.doc", u"ä*.DOC", true},
      {u"ФАЙЛ", u"файл", true},       {u"Ωmega", u"ω*", true},       {u"a*b", u"a*b", true},
      // The platform drops a pattern's trailing dots and spaces before it matches.
      {u"abc.txt", u"abc.txt ", true}, {u"abc.txt", u"abc.txt. .", true}, {u"..", u"?.", false},
      {u".", u".", false},
      // Letters its search does not fold although key folding does.
      {u"\u00b5.txt", u"\u039c.txt", false}, {u"\u03c3\u03bf\u03c2", u"\u03a3\u039f\u03a3", false},
      {u"\u017f.dat", u"s.dat", false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(MatchesWildcard(cases[i].name, cases[i].pattern), cases[i].matches) << "case " << i;
}

}  // namespace
}  // namespace pallwick

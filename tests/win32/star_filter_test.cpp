// Filters of stars and literal characters matched in-process against what the platform's own search
// matches, on random names in a real directory: long names that get short names, mixed letter case,
// letters beyond ASCII whose case folding differs between tables, dots in odd places.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string_view>
#include <vector>

#include "component/names/star_filter.h"
#include "platform/win32/win32_reader.h"
#include "support/temp_tree.h"
#include "support/value_printer.h"

namespace pallwick::win32::testing {
namespace {

using Names = std::vector<Text>;

// Letters in upper and lower pairs, among them those that simple tables fold wrongly: the micro sign,
// long s, final sigma, dotless and dotted i, sharp s and its capital, y with diaeresis.
constexpr std::u16string_view kLetters =
    u"aAbBcCeEiIoOsSxXzZ\u00e9\u00c9\u00f6\u00d6\u00ff\u0178\u00df\u1e9e\u0131\u0130\u017f\u00b5\u039c"
    u"\u03bc\u03c2\u03a3\u03c3\u03c9\u03a9\u0436\u0416\u0451\u0401\u0561\u0531\uff41\uff21";
constexpr std::u16string_view kOthers = u"0123456789-_~ ..";

class Draw {
 public:
  // Fixed, so that a failure, which names its filter, happens again on the next run.
  Draw() : random_(20261224) {}

  std::size_t Below(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_); }
  bool OneIn(std::size_t n) { return Below(n) == 0; }
  char16_t From(std::u16string_view characters) { return characters[Below(characters.size())]; }

  // A name the platform keeps as it is given: no trailing dot or space.
  Text Name() {
    Text name;
    const std::size_t length = 1 + Below(OneIn(3) ? 24 : 10);
    while (name.size() < length) name += OneIn(3) ? From(kOthers) : From(kLetters);
    if (OneIn(4)) name += Text(u".") + Extension();
    while (!name.empty() && (name.back() == u'.' || name.back() == u' ')) name.pop_back();
    return name.empty() ? Text(u"n") : name;
  }
  Text Extension() {
    Text extension;
    for (std::size_t length = 1 + Below(5); extension.size() < length;) extension += From(kLetters);
    return extension;
  }
  // A piece of `text`, each letter perhaps in its other case.
  Text PieceOf(const Text& text) {
    const std::size_t from = Below(text.size());
    Text piece = text.substr(from, 1 + Below(std::min<std::size_t>(text.size() - from, 5)));
    for (char16_t& c : piece) {
      const std::size_t at = kLetters.find(c);
      if (at != std::u16string_view::npos && OneIn(2)) c = kLetters[at ^ 1];
    }
    return piece;
  }
  // A filter of stars and pieces of the given names, in one of the shapes scripts use.
  Text Filter(const Names& names) {
    auto piece = [&] { return PieceOf(names[Below(names.size())]); };
    switch (Below(9)) {
      case 0: return u"*" + piece();
      case 1: return piece() + u"*";
      case 2: return u"*" + piece() + u"*";
      case 3: return piece() + u"*" + piece();
      case 4: return u"*" + piece() + u"*" + piece() + u"*";
      case 5: return u"*." + (OneIn(2) ? Extension() : piece());
      case 6: return piece() + u".*";  // the dots and stars that end a filter may match nothing
      case 7: return u"*" + piece() + u"*.*";
      default: return names[Below(names.size())];
    }
  }

 private:
  std::mt19937 random_;
};

Names Sorted(Names names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST(StarFilterAgainstThePlatform, MatchesExactlyWhatTheSearchMatchesOnRandomNamesAndFilters) {
  TempTree tree;
  Draw draw;
  for (int i = 0; i < 1200; ++i) tree.File(draw.Name());  // a name met again in another case is one file
  Win32Reader reader;
  const Outcome<Listing> every = reader.ReadListing(tree.Path() + u"\\", mask::kFiles, ShortNames::kRead);
  ASSERT_TRUE(every.ok());
  const std::vector<ListedEntry>& entries = every.value().entries;
  Names names, short_names;
  for (const ListedEntry& entry : entries) {
    names.push_back(entry.name);
    if (!entry.short_name.empty()) short_names.push_back(entry.short_name);
  }
  ASSERT_GT(names.size(), 1000u);
  ASSERT_GT(short_names.size(), names.size() / 2) << "the platform gives the long names short ones";

  std::size_t compared = 0, matched = 0, by_short_name_only = 0;
  while (compared < 300) {
    const Text filter_text = draw.Filter(draw.OneIn(4) ? short_names : names);
    // `?`, ".." and trailing dots are matched by rules that differ between platforms: not compared.
    const std::optional<StarFilter> filter = StarFilter::Of(filter_text);
    if (!filter) continue;
    ++compared;
    SCOPED_TRACE(::testing::PrintToString(filter_text));
    const Outcome<Listing> searched =
        reader.ReadListing(tree.Path() + u"\\" + filter_text, mask::kFiles, ShortNames::kLeftOut);
    ASSERT_TRUE(searched.ok());
    Names platform;
    for (const ListedEntry& entry : searched.value().entries) platform.push_back(entry.name);
    Names ours;
    for (const ListedEntry& entry : entries) {
      if (!filter->Matches(entry, reader)) continue;
      ours.push_back(entry.name);
      by_short_name_only += !filter->Matches({entry.name, std::nullopt, {}}, reader);
    }
    matched += ours.size();
    EXPECT_EQ(Sorted(ours), Sorted(platform));
  }
  // The filters must have found something, some of it through short names alone.
  EXPECT_GT(matched, 3 * compared);
  EXPECT_GT(by_short_name_only, 0u);
}

// Letter case as the platform folds it: the comparison the matcher stands on.
TEST(StarFilterAgainstThePlatform, TheReadersComparisonIgnoresCaseOneCodeUnitForOne) {
  Win32Reader reader;
  EXPECT_TRUE(reader.EqualIgnoringCase(u"Report.TXT", u"rEPORT.txt"));
  EXPECT_TRUE(reader.EqualIgnoringCase(u"\u00e9\u0436\u03c9", u"\u00c9\u0416\u03a9"));
  EXPECT_FALSE(reader.EqualIgnoringCase(u"a.txt", u"a.txt "));
  EXPECT_FALSE(reader.EqualIgnoringCase(u"a", u"b"));
  EXPECT_TRUE(reader.EqualIgnoringCase(u"", u""));
}

}  // namespace
}  // namespace pallwick::win32::testing

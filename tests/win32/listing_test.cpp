// Enumeration on real directories: masks, exclusions, wildcards, the shared enumeration state and
// the facts a listing carries.

#include <gtest/gtest.h>

#include <algorithm>

#include "component/base/failures.h"
#include "win32_file_system.h"
#include "support/temp_tree.h"

namespace pallwick::win32::testing {
namespace {

using ::testing::AllOf;
using ::testing::Field;
using ::testing::Ne;

using Names = std::vector<Text>;

// The tree holds six ordinary files, one of them read-only, beside hidden and system files and
// directories, so the names a mask returns show what it lets through.
class ListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.File(u"a.txt", "aaa");
    tree.File(u"b.txt", "bb");
    tree.File(u"c.log");
    tree.File(u"txt.log");
    tree.File(u"noext");
    tree.File(u"ro.txt", "", FILE_ATTRIBUTE_READONLY);
    tree.File(u"hidden.txt", "", FILE_ATTRIBUTE_HIDDEN);
    tree.File(u"system.txt", "", FILE_ATTRIBUTE_SYSTEM);
    tree.Dir(u"sub");
    tree.Dir(u"hiddendir", FILE_ATTRIBUTE_HIDDEN);
    tree.Dir(u"systemdir", FILE_ATTRIBUTE_SYSTEM);
  }
  Text In(std::u16string_view pattern) const { return tree.Path(pattern); }

  TempTree tree;
  Win32FileSystem fs;
};

// Sorted, because it is compared element by element with what ListAll returns; ro.txt is here
// since read-only does not exclude a file.
const Names kOrdinaryFiles{u"a.txt", u"b.txt", u"c.log", u"noext", u"ro.txt", u"txt.log"};

TEST_F(ListingTest, MaskZeroListsOrdinaryFilesOnly) {
  EXPECT_EQ(ListAll(fs, In(u"*"), mask::kFiles), kOrdinaryFiles);
}

TEST_F(ListingTest, MaskSixteenAddsVisibleDirectoriesAndTheDotEntries) {
  Names expected = kOrdinaryFiles;
  expected.insert(expected.end(), {u".", u"..", u"sub"});
  // Moves the dot entries in front of a.txt and sub between ro.txt and txt.log; hiddendir and
  // systemdir stay out under this mask.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListAll(fs, In(u"*"), mask::kFilesAndDirectories), expected);
}

TEST_F(ListingTest, AReadWithinABoundCountsTheListedEntriesAndGivesUpPastThem) {
  struct Case {
    std::uint16_t mask;
    std::size_t most_entries;
    bool read;  // hidden and system entries are not counted
  };
  for (const Case& c : {Case{mask::kFilesAndDirectories, 9, true}, Case{mask::kFilesAndDirectories, 8, false},
                        Case{mask::kFiles, 6, true}, Case{mask::kFiles, 5, false}}) {
    SCOPED_TRACE(c.most_entries);
    Win32Reader reader;
    std::optional<Outcome<Listing>> within = reader.ReadListingWithin(In(u"*"), c.mask, ShortNames::kLeftOut, c.most_entries);
    ASSERT_EQ(within.has_value(), c.read);
    if (c.read) EXPECT_EQ(within->value().entries.size(), c.most_entries);
  }
  Win32Reader reader;
  std::optional<Outcome<Listing>> missing =
      reader.ReadListingWithin(In(u"gone\\*"), mask::kFiles, ShortNames::kLeftOut, 0);
  ASSERT_TRUE(missing);
  EXPECT_THAT(*missing, FailsWith(failure::kPathNotFound));
}

TEST_F(ListingTest, ATrailingSeparatorOfEitherKindListsEveryEntry) {
  const Names every = ListAll(fs, In(u"*"), mask::kFilesAndDirectories);
  EXPECT_EQ(ListAll(fs, tree.Path() + u"\\", mask::kFilesAndDirectories), every);
  EXPECT_EQ(ListAll(fs, tree.Path() + u"/", mask::kFilesAndDirectories), every);
}

struct WildcardCase {
  const char16_t* pattern;
  Names expected;
};

// hidden.txt and system.txt fit *.txt as well, yet the mask keeps them out of the expected names.
TEST_F(ListingTest, WildcardsFollowThePlatformRules) {
  const WildcardCase cases[] = {
      {u"*.txt", {u"a.txt", u"b.txt", u"ro.txt"}},
      {u"?.txt", {u"a.txt", u"b.txt"}},
      {u"??.*", {u"ro.txt"}},
      {u"*.*", kOrdinaryFiles},  // "*.*" also matches names without a dot
      {u"noext", {u"noext"}},
      {u"n*", {u"noext"}},
      {u"A.TXT", {u"a.txt"}},  // letter case does not matter
      {u"*XT.L*", {u"txt.log"}},
  };
  for (const WildcardCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.pattern)));
    EXPECT_EQ(ListAll(fs, In(c.pattern), mask::kFiles), c.expected);
  }
}

TEST_F(ListingTest, StarDotFindsNamesWithoutADot) {
  // Windows answers only the names without a dot here; Wine 8 answers every name, so only the
  // inclusion is checked.
  const Names names = ListAll(fs, In(u"*."), mask::kFiles);
  EXPECT_NE(std::find(names.begin(), names.end(), u"noext"), names.end());
}

TEST_F(ListingTest, NoMatchInAnExistingDirectoryIsAnEmptyListing) {
  // An empty name means the end, so a pattern without a match succeeds here, where DeleteMatching
  // would give 53.
  EXPECT_THAT(fs.ListFirst(In(u"*.none"), mask::kFiles), HasValue(u""));
  // Asking again after the end gives the empty name once more, not a failure.
  EXPECT_THAT(fs.ListNext(), HasValue(u""));
}

TEST_F(ListingTest, BadPatternsFail) {
  struct Case {
    Text pattern;
    std::int32_t number;
  };
  // A missing directory gives 76; an empty pattern or a NUL inside it gives 52.
  const Case cases[] = {
      {In(u"missing\\*"), 76},
      {In(u"missing\\"), 76},
      {u"", 52},
      {In(u"*") + Text(1, u'\0') + u".txt", 52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.pattern));
    EXPECT_THAT(fs.ListFirst(c.pattern, mask::kFiles),
                Fails(AllOf(Field("number", &ErrorRecord::number, c.number),
                            Field("source", &ErrorRecord::source, u"Pallwick"))));
  }
}

TEST_F(ListingTest, ListFirstAbandonsTheEnumerationAndListNextContinuesTheLatest) {
  tree.Dir(u"sub\\x");
  // Three names match, so two are still unread when the next ListFirst drops this enumeration.
  ASSERT_THAT(fs.ListFirst(In(u"*.txt"), mask::kFiles), HasValue(Ne(u"")));
  // Another listing in between: the next name comes from it, and then the enumeration is over.
  Names other;
  Outcome<Text> name = fs.ListFirst(In(u"sub\\*"), mask::kFilesAndDirectories);
  // The outcome is tested before its value, so a failure ends the loop as well; the assertion
  // after it tells that from a normal end.
  for (; name && !name.value().empty(); name = fs.ListNext()) other.push_back(name.value());
  ASSERT_TRUE(name);
  std::sort(other.begin(), other.end());
  EXPECT_EQ(other, (Names{u".", u"..", u"x"}));
  EXPECT_THAT(fs.ListNext(), HasValue(u""));
}

TEST_F(ListingTest, ResumeStandsOnTheEntryAgainWithoutRereadingTheDirectory) {
  Outcome<Text> first = fs.ListFirst(In(u"*"), mask::kFiles);
  ASSERT_TRUE(first);
  Outcome<Text> second = fs.ListNext();
  ASSERT_TRUE(second);
  // Taken while the second entry is current and kept across the next ListFirst, which replaces the
  // enumeration in fs.
  auto listing = fs.CurrentListing();
  ASSERT_TRUE(listing);
  Outcome<Text> third = fs.ListNext();
  ASSERT_TRUE(third);

  ASSERT_TRUE(fs.ListFirst(In(u"sub\\*"), mask::kFilesAndDirectories));
  const std::wstring gone = Native(In(third.value()));  // the listing already holds it
  // Directory order decides which file is third; if it is ro.txt, DeleteFileW would refuse it
  // until the read-only attribute is cleared.
  ASSERT_TRUE(SetFileAttributesW(gone.c_str(), FILE_ATTRIBUTE_NORMAL) && DeleteFileW(gone.c_str()));
  // Positions count from 1, so 2 is the second entry; the next name is then the deleted third
  // file, which can come from the kept listing alone.
  EXPECT_EQ(fs.Resume(listing, 2), second.value());
  EXPECT_THAT(fs.ListNext(), HasValue(third.value()));
}

TEST_F(ListingTest, QueriesAboutTheEntryJustListedAreAnsweredFromTheListing) {
  const Text path = In(u"a.txt");
  ASSERT_THAT(fs.ListFirst(path, mask::kFiles), HasValue(u"a.txt"));
  // Changed behind the listing's back: the answers are still those the listing read.
  tree.File(u"a.txt", "longer content", FILE_ATTRIBUTE_READONLY);
  // 3 is the length of aaa and 32 the archive bit without read-only; the disk now holds 14
  // characters and a read-only file.
  EXPECT_THAT(fs.QueryLength(path), HasValue(3));
  EXPECT_THAT(fs.QueryAttributes(path), HasValue(32u));
  // Any other spelling goes to the disk.
  EXPECT_THAT(fs.QueryLength(In(u"A.TXT")), HasValue(14));
}

TEST_F(ListingTest, ListedNamesKeepEveryUnicodeCharacter) {
  const Text names[] = {u"Zo\u00eb.txt", u"\u65e5\u672c\u8a9e.txt", u"\U0001F600 smile.txt",
                        u"\U00020000\u0416.txt"};
  tree.Dir(u"u");
  for (const Text& n : names) tree.File(u"u\\" + n, "x");
  Names expected(std::begin(names), std::end(names));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListAll(fs, In(u"u\\*.txt"), mask::kFiles), expected);
  for (const Text& n : names) {
    SCOPED_TRACE(::testing::PrintToString(n));
    // The names go the other way here, from text to the platform, and must still find the one-byte
    // files.
    EXPECT_THAT(fs.QueryLength(In(u"u\\" + n)), HasValue(1));
  }
}

}  // namespace
}  // namespace pallwick::win32::testing

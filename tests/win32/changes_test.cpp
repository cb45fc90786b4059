// Making directories, deleting by pattern and copying files on real trees.

#include <gtest/gtest.h>

#include "win32_file_system.h"
#include "support/temp_tree.h"
#include "platform/win32/raii.h"

namespace pallwick::win32::testing {
namespace {

using Names = std::vector<Text>;

// gtest builds a new fixture object for each test, so the tests share no files; fs is declared
// after tree and is therefore destroyed before it.
class ChangesTest : public ::testing::Test {
 protected:
  // ASSERT_THAT returns from this helper alone: a wrong status skips the read of error(), while
  // the calling test carries on with its next check.
  void ExpectFailure(const Status& status, std::int32_t number) {
    ASSERT_THAT(status, FailsWith(number));
    EXPECT_EQ(status.error().source, u"Pallwick");
  }

  TempTree tree;
  Win32FileSystem fs;
};

TEST_F(ChangesTest, MakeDirectoryCreatesOneLevel) {
  ASSERT_TRUE(fs.MakeDirectory(tree.Path(u"new")));
  Outcome<std::uint32_t> attributes = fs.QueryAttributes(tree.Path(u"new"));
  ASSERT_TRUE(attributes);
  // 16 is FILE_ATTRIBUTE_DIRECTORY with no other bit set.
  EXPECT_EQ(attributes.value(), 16u);
}

TEST_F(ChangesTest, MakeDirectoryRefusals) {
  tree.Dir(u"dir");
  tree.File(u"file");
  // A name that is taken gives 75 whether a directory or a file holds it; a missing parent gives
  // 76.
  ExpectFailure(fs.MakeDirectory(tree.Path(u"dir")), 75);
  ExpectFailure(fs.MakeDirectory(tree.Path(u"file")), 75);
  ExpectFailure(fs.MakeDirectory(tree.Path(u"missing\\child")), 76);
  // Cut at the NUL this would be a good name and make x, which the names check below would show.
  ExpectFailure(fs.MakeDirectory(tree.Path(u"x") + Text(1, u'\0')), 52);
  EXPECT_EQ(tree.Names(), (Names{u"dir", u"file"}));
}

TEST_F(ChangesTest, DeleteRemovesTheMatchingOrdinaryFilesOnly) {
  tree.File(u"a.txt");
  tree.File(u"b.txt");
  tree.File(u"keep.log");
  tree.File(u"hidden.txt", "", FILE_ATTRIBUTE_HIDDEN);
  tree.File(u"system.txt", "", FILE_ATTRIBUTE_SYSTEM);
  tree.Dir(u"dir.txt");
  ASSERT_TRUE(fs.DeleteMatching(tree.Path(u"*.txt")));
  EXPECT_EQ(tree.Names(), (Names{u"dir.txt", u"hidden.txt", u"keep.log", u"system.txt"}));
}

TEST_F(ChangesTest, DeleteGoesOnPastAFileItCannotDeleteAndReportsIt) {
  // The file that fails lies between the two others by name, so listed forwards or backwards there
  // is one ordinary file still to delete after the failure.
  tree.File(u"a.txt");
  tree.File(u"m.txt", "", FILE_ATTRIBUTE_READONLY);
  tree.File(u"z.txt");
  const Status status = fs.DeleteMatching(tree.Path(u"*.txt"));
  ExpectFailure(status, 70);
  // With a wildcard the caller cannot tell from the number which file stayed, so the description
  // has to hold its path.
  EXPECT_NE(status.error().description.find(tree.Path(u"m.txt")), Text::npos);
  EXPECT_EQ(tree.Names(), (Names{u"m.txt"}));
}

TEST_F(ChangesTest, DeleteTakesOnlyTheFilesWhoseOwnNameMatchesAlthoughTheListingTakesShortNamesToo) {
  // The platform matches the generated short names as well: "A~1.LOG" for a.logx.
  tree.File(u"a.log");
  tree.File(u"a.logx");
  tree.File(u"long-name.logged");
  // Proves the premise: the longer extensions reach the listing through short names, so this needs
  // a volume that generates them.
  EXPECT_EQ(ListAll(fs, tree.Path(u"*.log"), mask::kFiles), (Names{u"a.log", u"a.logx", u"long-name.logged"}));
  // The upper-case pattern still deletes a.log, so the check of the own name ignores letter case.
  ASSERT_TRUE(fs.DeleteMatching(tree.Path(u"*.LOG")));
  EXPECT_EQ(tree.Names(), (Names{u"a.logx", u"long-name.logged"}));
  // Both remaining files match by short name alone, which counts as no match and gives 53 instead
  // of a quiet success.
  ExpectFailure(fs.DeleteMatching(tree.Path(u"*.log")), 53);
  EXPECT_EQ(tree.Names(), (Names{u"a.logx", u"long-name.logged"}));
}

TEST_F(ChangesTest, DeleteRefusals) {
  tree.Dir(u"d");
  tree.File(u"d\\a.txt");
  tree.File(u"d\\b.txt");
  ExpectFailure(fs.DeleteMatching(tree.Path(u"d\\*.none")), 53);
  ExpectFailure(fs.DeleteMatching(tree.Path(u"missing\\*.txt")), 76);
  // Cut at the NUL this would be "d\*" and delete everything.
  ExpectFailure(fs.DeleteMatching(tree.Path(u"d\\*") + Text(1, u'\0') + u".txt"), 52);
  // Without a name part the pattern would stand for every file of the directory.
  ExpectFailure(fs.DeleteMatching(tree.Path(u"d\\")), 52);
  ExpectFailure(fs.DeleteMatching(u""), 52);
  EXPECT_EQ(tree.Names(u"d"), (Names{u"a.txt", u"b.txt"}));
}

TEST_F(ChangesTest, CopyMakesOrReplacesTheDestination) {
  tree.File(u"src", "new content");
  tree.File(u"old", "old");
  ASSERT_TRUE(fs.CopyOne(tree.Path(u"src"), tree.Path(u"fresh")));
  ASSERT_TRUE(fs.CopyOne(tree.Path(u"src"), tree.Path(u"old")));
  EXPECT_EQ(tree.Content(u"fresh"), "new content");
  EXPECT_EQ(tree.Content(u"old"), "new content");
  EXPECT_EQ(tree.Names(), (Names{u"fresh", u"old", u"src"}));  // no temporary file left over
}

TEST_F(ChangesTest, ACopyOfAReadOnlySourceReplacesTheDestinationAndStaysReadOnly) {
  tree.File(u"src", "locked", FILE_ATTRIBUTE_READONLY);
  tree.File(u"old", "old");
  ASSERT_TRUE(fs.CopyOne(tree.Path(u"src"), tree.Path(u"old")));
  EXPECT_EQ(tree.Content(u"old"), "locked");
  Outcome<std::uint32_t> attributes = fs.QueryAttributes(tree.Path(u"old"));
  ASSERT_TRUE(attributes);
  // 33 is the archive bit 32 plus the read-only bit 1, which came with the source.
  EXPECT_EQ(attributes.value(), 33u);
  EXPECT_EQ(tree.Names(), (Names{u"old", u"src"}));
}

TEST_F(ChangesTest, CopyOntoItselfIsRefusedUnderAnySpelling) {
  tree.Dir(u"d");
  tree.File(u"d\\same.txt", "precious");
  const Text source = tree.Path(u"d\\same.txt");
  Text slashes = source;
  std::replace(slashes.begin(), slashes.end(), u'\\', u'/');
  // Comparing texts would catch the first spelling alone; the others differ in letter case,
  // separators or a "." part and still name the source.
  const Text spellings[] = {source, tree.Path(u"d\\SAME.TXT"), slashes, tree.Path(u"d\\.\\same.txt")};
  for (const Text& destination : spellings) {
    ExpectFailure(fs.CopyOne(source, destination), 75);
    // Read after each attempt, because opening the destination for writing could already have
    // emptied the source.
    EXPECT_EQ(tree.Content(u"d\\same.txt"), "precious");
  }
  EXPECT_EQ(tree.Names(u"d"), (Names{u"same.txt"}));
}

TEST_F(ChangesTest, CopyRefusalsLeaveTheDestinationAsItWas) {
  tree.File(u"src", "new");
  tree.File(u"ro", "kept", FILE_ATTRIBUTE_READONLY);
  tree.Dir(u"dir");
  ExpectFailure(fs.CopyOne(tree.Path(u"src"), tree.Path(u"ro")), 75);
  EXPECT_EQ(tree.Content(u"ro"), "kept");
  ExpectFailure(fs.CopyOne(tree.Path(u"src"), tree.Path(u"dir")), 75);
  ExpectFailure(fs.CopyOne(tree.Path(u"dir"), tree.Path(u"to")), 75);
  ExpectFailure(fs.CopyOne(tree.Path(u"missing"), tree.Path(u"to")), 53);
  ExpectFailure(fs.CopyOne(tree.Path(u"src"), tree.Path(u"nodir\\to")), 76);
  ExpectFailure(fs.CopyOne(tree.Path(u"src"), tree.Path(u"to") + Text(1, u'\0')), 52);
  // One look after the six refusals covers them together: no file named to was made and no
  // temporary file remains.
  EXPECT_EQ(tree.Names(), (Names{u"dir", u"ro", u"src"}));
  EXPECT_EQ(tree.Names(u"dir"), Names{});
}

TEST_F(ChangesTest, ACopyThatCannotReplaceLeavesTheOldDestinationAndNoTemporaryFile) {
  tree.File(u"src", "new");
  tree.File(u"busy", "old");
  {
    // Open without sharing deletion: the copy is made, but cannot be renamed over the destination.
    FileHandle holder(CreateFileW(Native(tree.Path(u"busy")).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    // The open handle gives 70, unlike the read-only destination in the test above, which gives
    // 75.
    ExpectFailure(fs.CopyOne(tree.Path(u"src"), tree.Path(u"busy")), 70);
  }
  EXPECT_EQ(tree.Content(u"busy"), "old");
  EXPECT_EQ(tree.Names(), (Names{u"busy", u"src"}));
}

TEST_F(ChangesTest, ServicesWorkOnUnicodeNames) {
  // The names hold characters beyond ASCII and some that take two UTF-16 units, so a narrowing
  // conversion on the way to the platform would lose them.
  const Text dir = u"\u00e9t\u00e9 \U0001F4C1";
  const Text file = dir + u"\\\u0416\U0001F600.txt";
  ASSERT_TRUE(fs.MakeDirectory(tree.Path(dir)));
  tree.File(u"src", "data");
  ASSERT_TRUE(fs.CopyOne(tree.Path(u"src"), tree.Path(file)));
  EXPECT_EQ(tree.Content(file), "data");
  ASSERT_TRUE(fs.DeleteMatching(tree.Path(dir + u"\\*.txt")));
  EXPECT_EQ(tree.Names(dir), Names{});
}

}  // namespace
}  // namespace pallwick::win32::testing

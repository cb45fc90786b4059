// Paths far beyond the platform's classic 260-character limit.

#include <gtest/gtest.h>

#include "win32_file_system.h"
#include "support/temp_tree.h"

namespace pallwick::win32::testing {
namespace {

TEST(LongPathTest, EveryServiceWorksOnAPathOfThreeHundredCharacters) {
  TempTree tree;
  Win32FileSystem fs;
  Text relative;
  for (char16_t level = u'a'; level <= u'e'; ++level) {
    relative += (relative.empty() ? u"" : u"\\") + Text(60, level);
    ASSERT_TRUE(fs.MakeDirectory(tree.Path(relative)));
  }
  const Text dir = tree.Path(relative);
  ASSERT_GE(dir.size(), 300u);
  tree.File(u"src", "payload");
  const Text file = dir + u"\\copy.txt";
  ASSERT_TRUE(fs.CopyOne(tree.Path(u"src"), file));
  ASSERT_TRUE(fs.CopyOne(tree.Path(u"src"), file));  // replacing works there too

  EXPECT_EQ(ListAll(fs, dir + u"\\*.txt", mask::kFiles), std::vector<Text>{u"copy.txt"});
  EXPECT_EQ(ListAll(fs, dir + u"\\", mask::kFilesAndDirectories),
            (std::vector<Text>{u".", u"..", u"copy.txt"}));
  Outcome<std::int64_t> length = fs.QueryLength(file);
  ASSERT_TRUE(length);
  EXPECT_EQ(length.value(), 7);
  Outcome<std::uint32_t> attributes = fs.QueryAttributes(dir);
  ASSERT_TRUE(attributes);
  EXPECT_EQ(attributes.value(), 16u);
  ASSERT_TRUE(fs.QueryModified(file));

  Status same = fs.CopyOne(file, dir + u"\\COPY.TXT");
  EXPECT_THAT(same, FailsWith(75));
  ASSERT_TRUE(fs.DeleteMatching(dir + u"\\*.txt"));
  EXPECT_EQ(tree.Names(relative), std::vector<Text>{});
}

// No file system holds a name of more than 255 characters; the platform's answer to one varies with
// the path, so every service refuses it as a bad name, whichever part of the path it stands in.
TEST(LongPathTest, ANameOfMoreThan255CharactersIsABadNameEverywhere) {
  TempTree tree;
  Win32FileSystem fs;
  const Text name(256, u'n');
  for (const Text& path : {tree.Path(name), tree.Path(name + u"\\f.txt"), tree.Path(u"d\\" + name)}) {
    SCOPED_TRACE(::testing::PrintToString(path.size()));
    EXPECT_THAT(fs.QueryAttributes(path), FailsWith(52));
    EXPECT_THAT(fs.ListFirst(path + u"\\*.*", mask::kFiles), FailsWith(52));
    EXPECT_THAT(fs.MakeDirectory(path), FailsWith(52));
  }
  EXPECT_THAT(fs.ListFirst(tree.Path(name + u"*"), mask::kFiles), FailsWith(52)) << "in the name part";
  EXPECT_TRUE(fs.ListFirst(tree.Path(Text(255, u'n')), mask::kFiles)) << "255 is allowed";
}

}  // namespace
}  // namespace pallwick::win32::testing

// Paths far beyond the platform's classic 260-character limit.

#include <gtest/gtest.h>

#include "platform/win32/win32_file_system.h"
#include "temp_tree.h"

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
  ASSERT_FALSE(same);
  EXPECT_EQ(same.error().number, 75);
  ASSERT_TRUE(fs.DeleteMatching(dir + u"\\*.txt"));
  EXPECT_EQ(tree.Names(relative), std::vector<Text>{});
}

}  // namespace
}  // namespace pallwick::win32::testing

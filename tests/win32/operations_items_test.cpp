// The item operations over the real file system: descriptions of real files and directories, and
// the changes they make on disk.

#include <gtest/gtest.h>
#include <windows.h>
#include <oleauto.h>

#include "items/file_operations.h"
#include "items/item_properties.h"
#include "operations_rig.h"
#include "platform/win32/raii.h"

namespace pallwick::win32::testing {
namespace {

// The rig provides tree, fs, tricks and events; protected inheritance lets the test bodies use
// them directly, as gtest derives a class from this one for each test.
class OperationsItems : public ::testing::Test, protected OperationsRig {
 protected:
  // GetProperties answers in two ways: it fills the members that Member reads, and it may rewrite
  // the variable, so the variable is returned for the tests to compare.
  Value Describe(const Text& path) {
    Value name(path);
    GetProperties(tricks, name);
    return name;
  }
};

TEST_F(OperationsItems, SizesAreTheFileLengthOrTheSumOfTheOrdinaryFilesDirectlyInside) {
  tree.Dir(u"dir");
  tree.File(u"dir\\a.txt", "123");
  tree.File(u"dir\\b", "12345");
  tree.File(u"dir\\hidden", "1234567890", FILE_ATTRIBUTE_HIDDEN);
  tree.File(u"dir\\system", "1234567890", FILE_ATTRIBUTE_SYSTEM);
  tree.Dir(u"dir\\sub");
  tree.File(u"dir\\sub\\inner", std::string(100, 'x'));
  tree.Dir(u"empty");
  // dir adds up 3 and 5 to 8; the hidden and system files of 10 and the 100 characters one level
  // down do not count. A directory's size is text with a leading space, a file's a number.
  const std::pair<const char16_t*, Value> cases[] = {
      {u"dir", Value(u" 8")},
      {u"empty", Value(u" 0")},
      {u"dir\\b", Value(std::int32_t{5})},
      {u"dir\\hidden", Value(std::int32_t{10})},  // described directly, a hidden file has its length
  };
  for (const auto& [relative, size] : cases) {
    SCOPED_TRACE(::testing::PrintToString(Text(relative)));
    Describe(tree.Path(relative));
    EXPECT_EQ(Member(ItemField::FullName), Value(tree.Path(relative)));
    EXPECT_EQ(Member(ItemField::ItemSize), size);
  }
  EXPECT_EQ(events.numbers, Numbers{});
}

// The last write time as the platform's own conversions give it: local file time, then automation date.
double LocalLastWrite(const Text& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // ASSERT needs a function that returns void, so EXPECT records a failed call here and the
  // conversions go on.
  EXPECT_TRUE(GetFileAttributesExW(Native(path).c_str(), GetFileExInfoStandard, &data));
  FILETIME local;
  SYSTEMTIME parts;
  double serial = 0;
  // This applies the current daylight-saving offset, not the one of the file's date, which is the
  // same for files just made.
  EXPECT_TRUE(FileTimeToLocalFileTime(&data.ftLastWriteTime, &local));
  EXPECT_TRUE(FileTimeToSystemTime(&local, &parts));
  EXPECT_TRUE(SystemTimeToVariantTime(&parts, &serial));
  return serial;
}

TEST_F(OperationsItems, LastModifiedIsTheLastWriteTimeInLocalTime) {
  tree.File(u"file", "x");
  tree.Dir(u"dir");
  // Automation dates count days, so one second is 1/86400.
  constexpr double kSecond = 1.0 / 86400;  // the conversion above drops the milliseconds
  for (const char16_t* relative : {u"file", u"dir"}) {
    SCOPED_TRACE(::testing::PrintToString(Text(relative)));
    Describe(tree.Path(relative));
    const Value modified = Member(ItemField::LastModified);
    ASSERT_NE(modified.AsDate(), nullptr);
    EXPECT_NEAR(modified.AsDate()->serial, LocalLastWrite(tree.Path(relative)), kSecond);
  }
  EXPECT_EQ(events.numbers, Numbers{});
}

TEST_F(OperationsItems, AttributeTextsOfRealFilesAndDirectories) {
  tree.File(u"plain", "abc");
  tree.File(u"readonly", "abcd", FILE_ATTRIBUTE_READONLY);
  tree.Dir(u"dir");
  tree.Dir(u"hiddendir", FILE_ATTRIBUTE_HIDDEN);
  tree.File(u"hiddendir\\f", "abcde");
  struct Case {
    const char16_t* relative;
    std::uint32_t attributes;  // what the platform reports, to show the fixture is what it means
    const char16_t* text;
    Value size;
  };
  // hiddendir is 18, directory 16 plus hidden 2, and so gets the file text Archive and a size of 0
  // although it holds a file of 5 bytes; readonly is 32 plus 1 and its text leaves out the 1.
  const Case cases[] = {
      {u"plain", 32, u"Archive", Value(std::int32_t{3})},
      {u"readonly", 33, u"Archive", Value(std::int32_t{4})},
      {u"dir", 16, u"Directory or folder", Value(u" 0")},
      // Not exactly 16: the length the platform gives a directory, not a sum.
      {u"hiddendir", 18, u"Archive", Value(std::int32_t{0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.relative)));
    // A different attribute value on this disk ends the test before the description is judged.
    ASSERT_THAT(fs.QueryAttributes(tree.Path(c.relative)), HasValue(c.attributes));
    Describe(tree.Path(c.relative));
    EXPECT_EQ(Member(ItemField::Attr), Value(c.text));
    EXPECT_EQ(Member(ItemField::ItemSize), c.size);
  }
  EXPECT_EQ(events.numbers, Numbers{});
}

TEST_F(OperationsItems, ASparseFileOfThreeGibibytesHasItsExactSize) {
  // 3 * 2^30 is 3221225472, above the signed 32-bit maximum of 2147483647; widening before the
  // shift keeps the constant itself from overflowing.
  constexpr std::int64_t kLength = std::int64_t{3} << 30;
  tree.Dir(u"big");
  tree.Sparse(u"big\\sparse", kLength);
  const Text path = tree.Path(u"big\\sparse");
  tree.File(u"big\\small", "12345");

  Describe(path);
  const Value size = Member(ItemField::ItemSize);
  // Beyond 32 bits the size has to arrive as a double; the smaller files above gave an int32
  // value.
  ASSERT_NE(size.AsDouble(), nullptr) << ::testing::PrintToString(size);
  EXPECT_EQ(*size.AsDouble(), 3221225472.0);
  Value exists(path);
  EXPECT_TRUE(IsExists(tricks, exists));
  Describe(tree.Path(u"big"));
  // 3221225472 plus the 5 bytes of small, written out in full and not in exponent form.
  EXPECT_EQ(Member(ItemField::ItemSize), Value(u" 3221225477"));
  EXPECT_EQ(events.numbers, Numbers{});
}

TEST_F(OperationsItems, OneTrailingSeparatorIsRemovedFromTheVariable) {
  tree.Dir(u"dir");
  tree.File(u"dir\\f", "123");
  const Text dir = tree.Path(u"dir");
  const Text file = tree.Path(u"dir\\f");
  for (const Text& path : {dir, file}) {
    for (const char16_t* separator : {u"\\", u"/"}) {
      SCOPED_TRACE(::testing::PrintToString(path + separator));
      // The variable comes back without the separator, so GetProperties writes to its argument;
      // IsExists below does the same.
      EXPECT_EQ(Describe(path + separator), Value(path));
      EXPECT_EQ(Member(ItemField::FullName), Value(path));
      Value exists(path + separator);
      EXPECT_TRUE(IsExists(tricks, exists));
      EXPECT_EQ(exists, Value(path));
    }
  }
  Describe(dir + u"\\");
  EXPECT_EQ(Member(ItemField::ItemSize), Value(u" 3"));
  EXPECT_EQ(events.numbers, Numbers{});
}

TEST_F(OperationsItems, IsExistsAnswersForFilesAndDirectories) {
  tree.File(u"f", "x");
  tree.Dir(u"dir");
  Value file(tree.Path(u"f"));
  EXPECT_TRUE(IsExists(tricks, file));
  Value dir(tree.Path(u"dir"));
  EXPECT_TRUE(IsExists(tricks, dir));  // a directory's length reads as 0
  Value missing(tree.Path(u"missing"));
  EXPECT_FALSE(IsExists(tricks, missing));
  // The list holds one number after three calls, so the two found names raised no event.
  EXPECT_EQ(events.numbers, Numbers{53});
}

class DeleteFromDiskTest : public OperationsItems {
 protected:
  void SetUp() override {
    tree.Dir(u"d");
    tree.File(u"d\\a.txt");
    tree.File(u"d\\b.txt");
    tree.File(u"d\\c.log");
    tree.File(u"d\\hidden.txt", "", FILE_ATTRIBUTE_HIDDEN);
    tree.File(u"d\\system.txt", "", FILE_ATTRIBUTE_SYSTEM);
    tree.Dir(u"d\\sub.txt");  // a directory whose name matches
    tree.File(u"d\\sub.txt\\inner.txt");
  }
  // The direct entries of d in sorted order, for comparison after calls that must delete nothing;
  // inner.txt lies one level down.
  const Texts all_{u"a.txt", u"b.txt", u"c.log", u"hidden.txt", u"sub.txt", u"system.txt"};
};

TEST_F(DeleteFromDiskTest, AWildcardDeletesOnlyTheMatchingOrdinaryFiles) {
  EXPECT_TRUE(DeleteFromDisk(tricks, Value(tree.Path(u"d\\*.txt"))));
  EXPECT_EQ(tree.Names(u"d"), (Texts{u"c.log", u"hidden.txt", u"sub.txt", u"system.txt"}));
  // inner.txt fits the pattern as well, so its survival shows that the deletion does not go into
  // subdirectories.
  EXPECT_EQ(tree.Names(u"d\\sub.txt"), Texts{u"inner.txt"});
  EXPECT_EQ(events.numbers, Numbers{});
}

TEST_F(DeleteFromDiskTest, NoMatchOrNoNamePartFailsAndDeletesNothing) {
  const std::pair<Text, std::int16_t> cases[] = {
      {tree.Path(u"d\\*.none"), 53},
      {tree.Path(u"d\\hidden.txt"), 53},  // hidden files do not match at all
      {tree.Path(u"d\\"), 52},
      {tree.Path(u"d/"), 52},
  };
  for (const auto& [pattern, number] : cases) {
    SCOPED_TRACE(::testing::PrintToString(pattern));
    // Cleared so that the comparison below sees this case's event and not those of earlier ones.
    events.numbers.clear();
    EXPECT_FALSE(DeleteFromDisk(tricks, Value(pattern)));
    EXPECT_EQ(events.numbers, Numbers{number});
    EXPECT_EQ(tree.Names(u"d"), all_);
  }
}

TEST_F(OperationsItems, CreateNewDirectoryMakesOneLevelAndRefusesTheRest) {
  Value fresh(tree.Path(u"new"));
  CreateNewDirectory(tricks, fresh);
  EXPECT_THAT(fs.QueryAttributes(tree.Path(u"new")), HasValue(16u));
  EXPECT_EQ(events.numbers, Numbers{});
  const std::pair<Text, std::int16_t> cases[] = {
      {tree.Path(u"new"), 75},
      {tree.Path(u"missing\\child"), 76},
  };
  for (const auto& [path, number] : cases) {
    SCOPED_TRACE(::testing::PrintToString(path));
    events.numbers.clear();
    CreateNewDirectory(tricks, Value(path));
    EXPECT_EQ(events.numbers, Numbers{number});
    EXPECT_EQ(tricks.error_num, number);
  }
  // Neither missing nor its child was made, so parents are not created on the way.
  EXPECT_EQ(tree.Names(), Texts{u"new"});
}

TEST_F(OperationsItems, CopyFileReplacesAnExistingDestinationAndLeavesNothingElseBehind) {
  tree.Dir(u"to");
  tree.File(u"src", "new content");
  // 22 characters against the 11 of the new content, so a copy that failed to shorten the file
  // would leave a visible tail.
  tree.File(u"to\\dst", "old and longer content");
  Value source(tree.Path(u"src"));
  EXPECT_TRUE(CopyFileTo(tricks, Value(tree.Path(u"to\\dst")), source));
  EXPECT_EQ(tree.Content(u"to\\dst"), "new content");
  EXPECT_EQ(tree.Content(u"src"), "new content");
  EXPECT_EQ(tree.Names(u"to"), Texts{u"dst"});
  EXPECT_EQ(events.numbers, Numbers{});
}

TEST_F(OperationsItems, CopyFileOntoItselfIsRefusedAndLeavesTheFileIntact) {
  tree.Dir(u"d");
  tree.File(u"d\\file.txt", "precious");
  const Text path = tree.Path(u"d\\file.txt");
  // The second spelling changes the letter case of the directory and of the file name.
  for (const Text& destination : {path, tree.Path(u"D\\FILE.TXT")}) {
    SCOPED_TRACE(::testing::PrintToString(destination));
    events.numbers.clear();
    // A new variable in each round keeps a change made by one call out of the next.
    Value source(path);
    EXPECT_FALSE(CopyFileTo(tricks, Value(destination), source));
    EXPECT_EQ(events.numbers, Numbers{75});
    EXPECT_EQ(tree.Content(u"d\\file.txt"), "precious");
    EXPECT_EQ(tree.Names(u"d"), Texts{u"file.txt"});
  }
}

TEST_F(OperationsItems, CopyFileFromAMissingSourceIsTheComponentsOwnFailure) {
  tricks.error_src = u"earlier";
  Value source(tree.Path(u"missing"));
  EXPECT_FALSE(CopyFileTo(tricks, Value(tree.Path(u"dst")), source));
  // The existence test fails first, raises the event with 53 and records the source; the copy then
  // puts -1 and its own description over that without a second event.
  EXPECT_EQ(tricks.error_num, -1);
  EXPECT_EQ(tricks.error_desc, u"Source File does not exist");
  EXPECT_EQ(tricks.error_src, u"Pallwick");  // as the existence test recorded it
  EXPECT_EQ(events.numbers, Numbers{53});   // the existence test's one event
  EXPECT_EQ(tree.Names(), Texts{});
}

}  // namespace
}  // namespace pallwick::win32::testing

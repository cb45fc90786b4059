// The CSV export of a comparison's changes: its header, one row a change in the order told, its fields
// encoded, quoted and guarded as the Scan's export writes them, and the file committed only whole.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "changes/changes_csv.h"
#include "changes_support.h"

namespace pallwick::testing {
namespace {

using changes::Change;
using changes::ChangeKind;

Change Of(ChangeKind kind, Text path, Text old_path, std::int64_t size, std::int64_t old_size, double modified,
          double old_modified) {
  Change change;
  change.kind = kind;
  change.path = std::move(path);
  change.old_path = std::move(old_path);
  change.size = size;
  change.old_size = old_size;
  change.modified = changes::TicksOf(Date{modified});
  change.old_modified = changes::TicksOf(Date{old_modified});
  return change;
}

const std::vector<Change> kTold = {
    // a time set back a day and a half, the size as it was
    Of(ChangeKind::kModified, u"C:\\t\\edit.txt", u"C:\\t\\edit.txt", 3, 3, 45291.0, 45292.5),
    Of(ChangeKind::kAdded, u"C:\\t\\\u00e9t\u00e9\\n\u00b0\U0001F600.txt", u"C:\\t\\\u00e9t\u00e9\\n\u00b0\U0001F600.txt",
       3000000000, 3000000000, 45351, 45351),
    Of(ChangeKind::kRemoved, u"C:\\t\\gone", u"C:\\t\\gone", 0, 0, 45292.75, 45292.75),
    Of(ChangeKind::kMoved, u"C:\\t\\a,\"b\".txt", u"C:\\t\\old.txt", 12, 12, 45292.5, 45292.5),
};

TEST(ChangesCsvTest, EachChangeIsOneRowInTheOrderToldUnderItsHeader) {
  MemoryOutput file;
  EXPECT_THAT(changes::WriteChangesCsv(kTold, scan::TextFields::kGuarded, file), HasValue(4));
  ASSERT_TRUE(file.committed);
  EXPECT_EQ(*file.committed,
            "\xEF\xBB\xBFKind,Path,OldPath,Size,OldSize,Modified,OldModified\r\n"
            "modified,C:\\t\\edit.txt,C:\\t\\edit.txt,3,3,2023-12-31 00:00:00,2024-01-01 12:00:00\r\n"
            "added,C:\\t\\\xC3\xA9t\xC3\xA9\\n\xC2\xB0\xF0\x9F\x98\x80.txt,C:\\t\\\xC3\xA9t\xC3\xA9\\n\xC2\xB0"
            "\xF0\x9F\x98\x80.txt,3000000000,3000000000,2024-02-29 00:00:00,2024-02-29 00:00:00\r\n"
            "removed,C:\\t\\gone,C:\\t\\gone,0,0,2024-01-01 18:00:00,2024-01-01 18:00:00\r\n"
            "moved,\"C:\\t\\a,\"\"b\"\".txt\",C:\\t\\old.txt,12,12,2024-01-01 12:00:00,2024-01-01 12:00:00\r\n");
  EXPECT_EQ(file.commits, 1);
}

TEST(ChangesCsvTest, NoChangesIsTheHeaderAlone) {
  MemoryOutput file;
  EXPECT_THAT(changes::WriteChangesCsv({}, scan::TextFields::kGuarded, file), HasValue(0));
  EXPECT_EQ(file.committed, "\xEF\xBB\xBFKind,Path,OldPath,Size,OldSize,Modified,OldModified\r\n");
}

// A path is a formula to a spreadsheet when the root it was walked from begins like one.
TEST(ChangesCsvTest, PathsThatBeginLikeAFormulaAreGuardedUnlessRaw) {
  const std::vector<Change> told = {
      Of(ChangeKind::kMoved, u"=1+2\\new", u"@SUM(A1)\\old", 1, 1, 45292, 45292),
      Of(ChangeKind::kAdded, u"-d,x", u"-d,x", 1, 1, 45292, 45292),
  };
  const struct {
    scan::TextFields form;
    const char* rows;
  } cases[] = {
      {scan::TextFields::kGuarded,
       "moved,'=1+2\\new,'@SUM(A1)\\old,1,1,2024-01-01 00:00:00,2024-01-01 00:00:00\r\n"
       "added,\"'-d,x\",\"'-d,x\",1,1,2024-01-01 00:00:00,2024-01-01 00:00:00\r\n"},
      {scan::TextFields::kRaw,
       "moved,=1+2\\new,@SUM(A1)\\old,1,1,2024-01-01 00:00:00,2024-01-01 00:00:00\r\n"
       "added,\"-d,x\",\"-d,x\",1,1,2024-01-01 00:00:00,2024-01-01 00:00:00\r\n"},
  };
  for (const auto& c : cases) {
    MemoryOutput file;
    EXPECT_THAT(changes::WriteChangesCsv(told, c.form, file), HasValue(2));
    ASSERT_TRUE(file.committed);
    EXPECT_EQ(file.committed->substr(file.committed->find("\r\n") + 2), c.rows);
  }
}

// More than a block of rows is written in several writes, all of it, and committed once.
TEST(ChangesCsvTest, ManyChangesAreWrittenWholeAndAFailedWriteCommitsNothing) {
  std::vector<Change> told;
  for (int i = 0; i < 3000; ++i) {
    const std::string number = std::to_string(i);
    const Text path = u"C:\\big\\" + Text(40, u'x') + Text(number.begin(), number.end());
    told.push_back(Of(ChangeKind::kAdded, path, path, i, i, 45292, 45292));
  }
  MemoryOutput whole;
  EXPECT_THAT(changes::WriteChangesCsv(told, scan::TextFields::kGuarded, whole), HasValue(3000));
  ASSERT_TRUE(whole.committed);
  std::size_t rows = 0;
  for (std::size_t at = 0; (at = whole.committed->find("\r\n", at)) != std::string::npos; at += 2) ++rows;
  EXPECT_EQ(rows, 3001u);
  EXPECT_NE(whole.committed->find("xxxx2999,2999,2999,"), std::string::npos);
  EXPECT_GT(whole.committed->size(), 128u * 1024);

  for (int succeeding : {0, 1}) {
    MemoryOutput failing;
    failing.writes_left = succeeding;
    EXPECT_THAT(changes::WriteChangesCsv(told, scan::TextFields::kGuarded, failing), FailsWith(61));
    EXPECT_FALSE(failing.committed);
  }
}

}  // namespace
}  // namespace pallwick::testing

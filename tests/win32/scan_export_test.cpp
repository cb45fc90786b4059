// The CSV export's file on a real folder: put in the destination's place only when complete.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/win32/replacing_file.h"
#include "platform/win32/tick_clock.h"
#include "platform/win32/win32_reader.h"
#include "support/outcome_matchers.h"
#include "support/temp_tree.h"

namespace pallwick::win32::testing {
namespace {

using ::pallwick::testing::FailsWith;
using ::pallwick::testing::HasValue;
using ::pallwick::testing::Succeeds;
using ::testing::ElementsAre;

TEST(ScanExportFileTest, ACommittedFileReplacesTheDestinationAndLeavesNothingElse) {
  TempTree tree;
  tree.File(u"out.csv", "old");
  {
    Outcome<ReplacingFile> file = ReplacingFile::Create(tree.Path(u"out.csv"));
    ASSERT_TRUE(file);
    ReplacingFile open = std::move(file).value();
    ASSERT_THAT(open.Write("new "), Succeeds());
    ASSERT_THAT(open.Write("content"), Succeeds());
    EXPECT_EQ(tree.Content(u"out.csv"), "old") << "the destination stays as it was until the commit";
    ASSERT_THAT(open.Commit(), Succeeds());
  }
  EXPECT_EQ(tree.Content(u"out.csv"), "new content");
  EXPECT_THAT(tree.Names(), ElementsAre(u"out.csv"));
}

TEST(ScanExportFileTest, AFileNeverCommittedLeavesTheDestinationAsItWasAndNoPartialFile) {
  TempTree tree;
  tree.File(u"kept.csv", "old");
  {
    Outcome<ReplacingFile> file = ReplacingFile::Create(tree.Path(u"kept.csv"));
    ASSERT_TRUE(file);
    ReplacingFile open = std::move(file).value();
    ASSERT_THAT(open.Write("partial"), Succeeds());
  }
  {
    Outcome<ReplacingFile> file = ReplacingFile::Create(tree.Path(u"new.csv"));
    ASSERT_TRUE(file);
  }
  EXPECT_EQ(tree.Content(u"kept.csv"), "old");
  EXPECT_THAT(tree.Names(), ElementsAre(u"kept.csv"));
}

TEST(ScanExportFileTest, AMissingFolderOrADirectoryInTheWayFails) {
  TempTree tree;
  EXPECT_THAT(ReplacingFile::Create(tree.Path(u"missing\\out.csv")), FailsWith(76));
  tree.Dir(u"taken");
  {
    Outcome<ReplacingFile> file = ReplacingFile::Create(tree.Path(u"taken"));
    ASSERT_TRUE(file);
    ReplacingFile open = std::move(file).value();
    EXPECT_FALSE(open.Commit().ok());
  }
  EXPECT_THAT(tree.Names(), ElementsAre(u"taken"));
}

class NoEvents final : public scan::Events {
 public:
  void OnProgress(const scan::Progress&) override {}
  void OnFailure(const scan::Failure&) override {}
};

// The export of a walk from `root` into out.csv of the tree, its file gone once it returns.
Outcome<std::int64_t> ExportTree(const TempTree& tree, const Text& root) {
  Win32Reader reader;
  TickClock clock;
  NoEvents events;
  scan::Walk walk(reader, nullptr, clock, scan::Settings{}, root, events);
  Outcome<ReplacingFile> file = ReplacingFile::Create(tree.Path(u"out.csv"));
  if (!file) return file.error();
  ReplacingFile open = std::move(file).value();
  return scan::WriteCsv(walk, false, open);
}

TEST(ScanExportFileTest, AnExportOfARealTreeIsReadBackAsWritten) {
  TempTree tree;
  tree.Dir(u"data");
  tree.File(u"data\\r\u00e9sum\u00e9, final.txt", "12345");
  tree.File(u"out.csv", "old");
  EXPECT_THAT(ExportTree(tree, tree.Path(u"data")), HasValue(1));
  const std::string content = tree.Content(u"out.csv");
  const std::string header = "\xEF\xBB\xBFPath,Name,Kind,Size,Modified,Attributes,Depth\r\n";
  ASSERT_EQ(content.substr(0, header.size()), header);
  EXPECT_NE(content.find(",\"r\xC3\xA9sum\xC3\xA9, final.txt\",file,5,"), std::string::npos) << content;
}

TEST(ScanExportFileTest, AnExportOfAMissingRootKeepsTheExistingFile) {
  TempTree tree;
  tree.File(u"out.csv", "old");
  EXPECT_THAT(ExportTree(tree, tree.Path(u"missing")), FailsWith(76));
  EXPECT_EQ(tree.Content(u"out.csv"), "old");
  EXPECT_THAT(tree.Names(), ElementsAre(u"out.csv"));
}

}  // namespace
}  // namespace pallwick::win32::testing

// The CSV export's file on a real folder: put in the destination's place only when complete and on
// the disk, keeping what the replaced file's own attributes are, and never a row of its own export.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/error_mapping.h"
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
using ::testing::HasSubstr;
using ::testing::Not;

TEST(ScanExportFileTest, ACommittedFileReplacesTheDestinationAndLeavesNothingElse) {
  TempTree tree;
  tree.File(u"out.csv", "old");
  {
    // The block ends the file object's life before the folder is looked at, so the checks below
    // see what remains after its destructor.
    Outcome<ReplacingFile> file = ReplacingFile::Create(tree.Path(u"out.csv"));
    ASSERT_TRUE(file);
    ReplacingFile open = std::move(file).value();
    ASSERT_THAT(open.Write("new "), Succeeds());
    ASSERT_THAT(open.Write("content"), Succeeds());
    EXPECT_EQ(tree.Content(u"out.csv"), "old") << "the destination stays as it was until the commit";
    ASSERT_THAT(open.Commit(), Succeeds());
  }
  EXPECT_EQ(tree.Content(u"out.csv"), "new content");
  // Only the destination is left: whatever held the content before the commit is no longer in the
  // folder.
  EXPECT_THAT(tree.Names(), ElementsAre(u"out.csv"));
}

TEST(ScanExportFileTest, AFileNeverCommittedLeavesTheDestinationAsItWasAndNoPartialFile) {
  TempTree tree;
  tree.File(u"kept.csv", "old");
  {
    // No Commit follows, so leaving the block discards what was written.
    Outcome<ReplacingFile> file = ReplacingFile::Create(tree.Path(u"kept.csv"));
    ASSERT_TRUE(file);
    ReplacingFile open = std::move(file).value();
    ASSERT_THAT(open.Write("partial"), Succeeds());
  }
  {
    // Here the object is never moved out of its Outcome and nothing is written; new.csv must still
    // not appear, as the destination's name is not taken before a commit.
    Outcome<ReplacingFile> file = ReplacingFile::Create(tree.Path(u"new.csv"));
    ASSERT_TRUE(file);
  }
  EXPECT_EQ(tree.Content(u"kept.csv"), "old");
  EXPECT_THAT(tree.Names(), ElementsAre(u"kept.csv"));
}

TEST(ScanExportFileTest, AMissingFolderOrADirectoryInTheWayFails) {
  TempTree tree;
  // A missing folder is noticed when the file is created, before anything is written.
  EXPECT_THAT(ReplacingFile::Create(tree.Path(u"missing\\out.csv")), FailsWith(76));
  tree.Dir(u"taken");
  {
    Outcome<ReplacingFile> file = ReplacingFile::Create(tree.Path(u"taken"));
    ASSERT_TRUE(file);
    ReplacingFile open = std::move(file).value();
    // A directory holding the destination's name does not stop Create; only Commit fails. A caller
    // therefore has to check both results.
    EXPECT_FALSE(open.Commit().ok());
  }
  EXPECT_THAT(tree.Names(), ElementsAre(u"taken"));
}

// Drops every progress and failure notice, so the tests see a failure only through the result of
// the export.
class NoEvents final : public scan::Events {
 public:
  void OnProgress(const scan::Progress&) override {}
  void OnFailure(const scan::Failure&) override {}
};

// The export of a walk from `root` into `destination` (out.csv of the tree), its file gone once it
// returns.
Outcome<std::int64_t> ExportTree(const TempTree& tree, const Text& root, const Text& destination = {},
                                 const PlacingCalls& calls = {}) {
  // The reader, clock, events and settings are declared before the walk that is given them, so
  // they are destroyed after it.
  Win32Reader reader;
  TickClock clock;
  NoEvents events;
  scan::Settings settings;
  settings.sorted = true;
  scan::Walk walk(reader, nullptr, clock, settings, root, events);
  // Created before the walk is written out, so a folder that cannot take the file fails the export
  // at once, and any later failure finds an unfinished file to discard.
  Outcome<ReplacingFile> file = ReplacingFile::Create(destination.empty() ? tree.Path(u"out.csv") : destination, calls);
  if (!file) return file.error();
  ReplacingFile open = std::move(file).value();
  // Commit is not called here; putting the file in place is left to WriteCsv. The number answered
  // counts rows without the header: 1 for a folder with one file.
  return scan::WriteCsv(walk, false, scan::TextFields::kGuarded, open);
}

// The platform's calls that put the file in place, each logged, and one of them made to fail with
// the error a delayed write gives.
std::vector<std::string> placing_log;
// Shared by the three logged calls, whose platform signatures have no room for a context. An empty
// text equals no call's name, so every call goes through. A test sets these and clears the log
// before each export.
const char* failing_call = "";
DWORD failing_error = 0;

bool Fails(const char* call) {
  // Logged before the comparison, so the call made to fail is in the log too. Comparing the stored
  // std::string compares characters, not pointers.
  placing_log.push_back(call);
  return placing_log.back() == failing_call;
}
BOOL WINAPI LoggedFlush(HANDLE file) {
  if (!Fails("flush")) return FlushFileBuffers(file);
  SetLastError(failing_error);
  return FALSE;
}
BOOL WINAPI LoggedClose(HANDLE handle) {
  // The handle is really closed even when a failure is to be reported; left open, it would leak
  // and could keep the unfinished file from being deleted. The error is set afterwards, so
  // CloseHandle cannot overwrite it.
  const BOOL closed = CloseHandle(handle);
  if (!Fails("close")) return closed;
  SetLastError(failing_error);
  return FALSE;
}
BOOL WINAPI LoggedReplace(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID exclude,
                          LPVOID reserved) {
  // When made to fail, the platform is not called at all, so both files stay as they were.
  if (!Fails("replace")) return ReplaceFileW(replaced, replacement, backup, flags, exclude, reserved);
  SetLastError(failing_error);
  return FALSE;
}

TEST(ScanExportFileTest, TheFileIsFlushedAndClosedBeforeItTakesTheOldOnesPlaceAndAFailureKeepsTheOld) {
  struct Case {
    const char* failing;
    DWORD error;
    std::int32_t number;  // 0: the export succeeds
    std::vector<std::string> calls;
  };
  // Each list of calls ends with the one that fails: after a failed flush there is still a close
  // to do, but not through the logged call, and no replace. The same failing flush gives 57 or 61
  // depending on the platform's error.
  const Case cases[] = {
      {"", 0, 0, {"flush", "close", "replace"}},
      {"flush", kErrorLostWriteBehindData, 57, {"flush"}},
      {"flush", ERROR_DISK_FULL, 61, {"flush"}},
      {"close", kErrorLostWriteBehindData, 57, {"flush", "close"}},
      {"replace", ERROR_UNABLE_TO_REMOVE_REPLACED, 70, {"flush", "close", "replace"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    TempTree tree;
    tree.Dir(u"data");
    tree.File(u"data\\a.txt", "12345");
    tree.File(u"out.csv", "old");
    placing_log.clear();
    failing_call = c.failing;
    failing_error = c.error;
    const Outcome<std::int64_t> rows =
        ExportTree(tree, tree.Path(u"data"), {}, PlacingCalls{LoggedFlush, LoggedClose, LoggedReplace});
    // Compares the order as well as the set, so replacing before the flush or the close would fail
    // here.
    EXPECT_EQ(placing_log, c.calls);
    if (c.number == 0) {
      EXPECT_THAT(rows, HasValue(1));
      EXPECT_THAT(tree.Content(u"out.csv"), HasSubstr(",a.txt,file,5,"));
    } else {
      EXPECT_THAT(rows, FailsWith(c.number));
      EXPECT_EQ(tree.Content(u"out.csv"), "old");
    }
    // Holds for the failing cases too: the unfinished file is gone whichever step failed.
    EXPECT_THAT(tree.Names(), ElementsAre(u"data", u"out.csv"));
  }
  // These globals outlive the test, so the failure is switched off for whichever test runs next.
  failing_call = "";
}

TEST(ScanExportFileTest, ANewDestinationIsFlushedAndClosedBeforeItIsMovedIntoPlace) {
  TempTree tree;
  tree.Dir(u"data");
  tree.File(u"data\\a.txt", "12345");
  placing_log.clear();
  // First the failing run: with no old file to keep, the destination must simply not appear.
  failing_call = "flush";
  failing_error = kErrorLostWriteBehindData;
  EXPECT_THAT(ExportTree(tree, tree.Path(u"data"), {}, PlacingCalls{LoggedFlush, LoggedClose, LoggedReplace}),
              FailsWith(57));
  EXPECT_THAT(tree.Names(), ElementsAre(u"data"));
  placing_log.clear();
  failing_call = "";
  EXPECT_THAT(ExportTree(tree, tree.Path(u"data"), {}, PlacingCalls{LoggedFlush, LoggedClose, LoggedReplace}),
              HasValue(1));
  // No "replace" is logged, as there is no file to replace; the move into place is not one of the
  // logged calls.
  EXPECT_EQ(placing_log, (std::vector<std::string>{"flush", "close"}));
  EXPECT_THAT(tree.Names(), ElementsAre(u"data", u"out.csv"));
}

// Replaced the platform's way, the file keeps its hidden and system attributes; a read-only one is
// refused and kept.
TEST(ScanExportFileTest, AReplacedFileKeepsItsAttributesAndAReadOnlyOneIsKept) {
  TempTree tree;
  tree.Dir(u"data");
  tree.File(u"data\\a.txt", "12345");
  tree.File(u"hidden.csv", "old", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  EXPECT_THAT(ExportTree(tree, tree.Path(u"data"), tree.Path(u"hidden.csv")), HasValue(1));
  EXPECT_THAT(tree.Content(u"hidden.csv"), HasSubstr(",a.txt,file,5,"));
  // Only the two bits are compared, since others may be set as well: with the archive bit the
  // value would be 32 + 2 + 4 = 38.
  const DWORD kept = GetFileAttributesW(Native(tree.Path(u"hidden.csv")).c_str());
  EXPECT_EQ(kept & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM})
      << kept;

  tree.File(u"locked.csv", "old", FILE_ATTRIBUTE_READONLY);
  EXPECT_THAT(ExportTree(tree, tree.Path(u"data"), tree.Path(u"locked.csv")), FailsWith(70));
  EXPECT_EQ(tree.Content(u"locked.csv"), "old");
  EXPECT_THAT(tree.Names(), ElementsAre(u"data", u"hidden.csv", u"locked.csv"));
  // DeleteFileW refuses a read-only file, so the attribute is cleared before the scratch tree is
  // removed.
  SetFileAttributesW(Native(tree.Path(u"locked.csv")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A destination past MAX_PATH is replaced as a short one is.
TEST(ScanExportFileTest, ADestinationBeyondMaxPathIsReplacedToo) {
  TempTree tree;
  tree.Dir(u"data");
  tree.File(u"data\\a.txt", "12345");
  Text deep;
  for (int i = 0; i < 6; ++i) {
    // Six names of 50 characters and five separators make 305, already over MAX_PATH (260) without
    // the temp folder in front.
    deep += (deep.empty() ? u"" : u"\\") + Text(50, char16_t(u'a' + i));
    tree.Dir(deep);
  }
  const Text destination = deep + u"\\out.csv";
  tree.File(destination, "old");
  ASSERT_GT(tree.Path(destination).size(), std::size_t{MAX_PATH});
  EXPECT_THAT(ExportTree(tree, tree.Path(u"data"), tree.Path(destination)), HasValue(1));
  EXPECT_THAT(tree.Content(destination), HasSubstr(",a.txt,file,5,"));
  EXPECT_THAT(tree.Names(deep), ElementsAre(u"out.csv"));
}

// Written into the tree it walks, the export lists neither the file it writes nor the one it
// replaces, however the destination is spelled; a file of the same name elsewhere is listed.
TEST(ScanExportFileTest, AnExportInsideTheTreeItWalksListsNeitherItsOwnFileNorTheOneItReplaces) {
  TempTree tree;
  tree.File(u"a.txt", "1");
  tree.Dir(u"sub");
  tree.File(u"sub\\out.csv", "22");
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "replacing out.csv" : "a new out.csv");
    if (existing) tree.File(u"out.csv", "old content");
    // The destination is the root's out.csv, spelled by way of sub and in capitals, so comparing
    // the texts of the paths would not recognize it. The two rows are a.txt and sub\\out.csv.
    EXPECT_THAT(ExportTree(tree, tree.Path(), tree.Path(u"sub\\..\\OUT.CSV")), HasValue(2));
    const std::string content = tree.Content(u"out.csv");
    EXPECT_THAT(content, Not(HasSubstr("~pallwick")));
    EXPECT_THAT(content, HasSubstr(",a.txt,file,1,"));
    EXPECT_THAT(content, HasSubstr("\\sub\\out.csv,out.csv,file,2,"));
    // "old content" has 11 characters, so this is how a row for the replaced file would read; the
    // one in sub has 2.
    EXPECT_THAT(content, Not(HasSubstr(",out.csv,file,11,")));
    // Removed so that the second pass really starts without a destination.
    ASSERT_TRUE(DeleteFileW(Native(tree.Path(u"out.csv")).c_str()));
  }
}

// The file object and `dir` show a file's time to the second it falls in; so does the export.
TEST(ScanExportFileTest, TheModifiedTimeIsTheSecondItFallsInNeverTheNext) {
  struct Case {
    Text name;
    SYSTEMTIME local;  // the second, local time; the file's time is 0.6 or 0.7 s past it
    std::int64_t past_ticks;
    const char* written;
  };
  // A FILETIME counts units of 100 ns, so 6000000 is 0.6 s and 7000000 is 0.7 s. Rounding to the
  // nearest second would write 13:07:10 for the first and 2025-01-01 00:00:00 for the second.
  const Case cases[] = {
      {u"mid.txt", {2024, 2, 4, 29, 13, 7, 9, 0}, 6000000, "2024-02-29 13:07:09"},
      {u"end.txt", {2024, 12, 2, 31, 23, 59, 59, 0}, 7000000, "2024-12-31 23:59:59"},
  };
  TempTree tree;
  tree.Dir(u"data");
  for (const Case& c : cases) {
    tree.File(u"data\\" + c.name, "x");
    SYSTEMTIME utc;
    FILETIME time;
    // Null means the machine's current time zone, so the expected local time holds wherever the
    // test runs.
    ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &c.local, &utc));
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &time));
    // The halves are joined into 64 bits for the addition, so a carry out of the low 32 bits
    // reaches the high ones.
    ULARGE_INTEGER ticks{{time.dwLowDateTime, time.dwHighDateTime}};
    ticks.QuadPart += c.past_ticks;
    time = {ticks.LowPart, ticks.HighPart};
    FileHandle file(CreateFileW(Native(tree.Path(u"data\\" + c.name)).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file);
    ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &time));
  }
  EXPECT_THAT(ExportTree(tree, tree.Path(u"data")), HasValue(2));
  const std::string content = tree.Content(u"out.csv");
  for (const Case& c : cases) {
    // Copying unit by unit narrows correctly only because these names are plain ASCII.
    const std::string name(c.name.begin(), c.name.end());
    EXPECT_THAT(content, HasSubstr("," + name + ",file,1," + c.written + ",")) << content;
  }
}

TEST(ScanExportFileTest, AnExportOfARealTreeIsReadBackAsWritten) {
  TempTree tree;
  tree.Dir(u"data");
  // The comma forces the field into quotes, and the accented letters show the encoding: each
  // becomes the two bytes C3 A9 in UTF-8.
  tree.File(u"data\\r\u00e9sum\u00e9, final.txt", "12345");
  tree.File(u"out.csv", "old");
  EXPECT_THAT(ExportTree(tree, tree.Path(u"data")), HasValue(1));
  const std::string content = tree.Content(u"out.csv");
  // The file begins with the UTF-8 byte order mark, EF BB BF, directly before the first column's
  // name, and its lines end in CR LF.
  const std::string header = "\xEF\xBB\xBFPath,Name,Kind,Size,Modified,Attributes,Depth\r\n";
  ASSERT_EQ(content.substr(0, header.size()), header);
  EXPECT_NE(content.find(",\"r\xC3\xA9sum\xC3\xA9, final.txt\",file,5,"), std::string::npos) << content;
}

TEST(ScanExportFileTest, AnExportOfAMissingRootKeepsTheExistingFile) {
  TempTree tree;
  tree.File(u"out.csv", "old");
  // ExportTree creates its file before the walk meets the missing root, so the failure comes with
  // an unfinished file open; the checks below show that it is discarded and the old one kept.
  EXPECT_THAT(ExportTree(tree, tree.Path(u"missing")), FailsWith(76));
  EXPECT_EQ(tree.Content(u"out.csv"), "old");
  EXPECT_THAT(tree.Names(), ElementsAre(u"out.csv"));
}

}  // namespace
}  // namespace pallwick::win32::testing

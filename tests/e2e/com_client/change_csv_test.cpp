// A comparison's changes as a CSV file through the ChangeResults object's tables: its rows, its paths
// guarded as the Scan's RawCsv was when it compared, its member found by name, and a destination left
// as it was when the file cannot be put in its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "changes_calls.h"
#include "support/temp_tree.h"

namespace e2e {
namespace {

using pallwick::Text;
using Tree = pallwick::win32::testing::TempTree;

double WriteCsv(IChangeResultsLayout* results, const Text& path) {
  Variant to(path);
  double rows = -1;
  EXPECT_EQ(S_OK, results->WriteCsv(to.get(), &rows));
  return rows;
}

std::string Narrow(const Text& text) { return std::string(text.begin(), text.end()); }  // the temp path is ASCII

// Everything after the header, which must be the one expected.
std::string Rows(const std::string& csv) {
  const std::string header = "\xEF\xBB\xBFKind,Path,OldPath,Size,OldSize,Modified,OldModified\r\n";
  EXPECT_EQ(0u, csv.find(header)) << csv;
  return csv.substr(std::min(csv.size(), header.size()));
}

// "yyyy-mm-dd hh:mm:ss" of a file time, local, to the second.
std::string Stamp(DATE date) {
  // The conversion rounds to the nearest second, the CSV takes the second the time falls in.
  const double second = std::floor(date * 86400.0 + 1e-6);
  SYSTEMTIME time;
  VariantTimeToSystemTime((second + 0.25) / 86400.0, &time);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", time.wYear, time.wMonth, time.wDay, time.wHour,
                time.wMinute, time.wSecond);
  return text;
}

TEST(ChangeCsv, EachChangeIsARowWithBothSidesInTheOrderTold) {
  Tree tree;
  tree.Dir(u"in");
  tree.File(u"in\\edit.txt", "abc");
  tree.File(u"in\\gone.txt", "0123");
  tree.File(u"in\\old.txt", "01234");
  auto scan = NewChangesScan();
  ASSERT_EQ(3, WriteSnapshot(scan.Get(), tree.Path(u"in"), tree.Path(u"snap.pws")));
  tree.File(u"in\\new, one.txt", "12");
  ASSERT_TRUE(DeleteFileW(Wide(tree.Path(u"in\\gone.txt")).c_str()));
  SetTimeBack(tree.Path(u"in\\edit.txt"));
  ASSERT_TRUE(MoveFileW(Wide(tree.Path(u"in\\old.txt")).c_str(), Wide(tree.Path(u"in\\renamed.txt")).c_str()));
  auto results = Changes(scan.Get(), tree.Path(u"snap.pws"));
  ASSERT_TRUE(Flag(&IChangeResultsLayout::get_Finished, results.Get())) << ErrorNum(scan.Get());
  const std::vector<Told> told = All(results.Get());
  ASSERT_EQ(4u, told.size());

  EXPECT_EQ(4, WriteCsv(results.Get(), tree.Path(u"changes.csv")));
  std::string expected;
  for (const Told& change : told) {
    const auto field = [](const std::wstring& path) {
      const std::string text(path.begin(), path.end());
      return text.find(',') == std::string::npos ? text : "\"" + std::regex_replace(text, std::regex("\""), "\"\"") + "\"";
    };
    expected += std::string(change.kind.begin(), change.kind.end()) + "," + field(change.path) + "," +
                field(change.old_path) + "," + std::to_string(static_cast<long long>(change.size)) + "," +
                std::to_string(static_cast<long long>(change.old_size)) + "," + Stamp(change.modified) + "," +
                Stamp(change.old_modified) + "\r\n";
  }
  const std::string in = Narrow(tree.Path(u"in\\"));
  EXPECT_EQ(expected, Rows(tree.Content(u"changes.csv")));
  EXPECT_NE(std::string::npos, expected.find("\r\nadded,\"" + in + "new, one.txt\",\"" + in)) << expected;
  EXPECT_NE(std::string::npos, expected.find("moved," + in + "renamed.txt," + in + "old.txt,5,5,")) << expected;
  EXPECT_EQ(0u, expected.find("modified," + in + "edit.txt," + in + "edit.txt,3,3,")) << expected;
  // Called by name, as a script calls it.
  ComPtr<IDispatch> dispatch = As<IDispatch>(results.Get(), IID_IDispatch);
  LPOLESTR name = const_cast<LPOLESTR>(L"WriteCsv");
  DISPID id = 0;
  ASSERT_EQ(S_OK, dispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id));
  EXPECT_EQ(8, id);
  Variant argument(tree.Path(u"again.csv")), rows;
  DISPPARAMS parameters{argument.get(), nullptr, 1, 0};
  ASSERT_EQ(S_OK, dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, rows.out(),
                                   nullptr, nullptr));
  EXPECT_EQ(VT_R8, rows.type());
  EXPECT_EQ(4, V_R8(rows.get()));
  EXPECT_EQ(tree.Content(u"changes.csv"), tree.Content(u"again.csv"));
}

// A path begins like a formula when the root it was compared from does (here a relative one); how it
// is written is the RawCsv the Scan had when it compared, not the one it has when the file is written.
TEST(ChangeCsv, PathsThatBeginLikeAFormulaAreGuardedAsTheScansRawCsvWasWhenItCompared) {
  Tree tree;
  tree.Dir(u"=in");
  tree.File(u"=in\\a.txt", "1");
  wchar_t before[MAX_PATH];
  ASSERT_NE(0u, GetCurrentDirectoryW(MAX_PATH, before));
  ASSERT_TRUE(SetCurrentDirectoryW(Wide(tree.Path()).c_str()));
  struct Restored {
    const wchar_t* directory;
    ~Restored() { SetCurrentDirectoryW(directory); }
  } restored{before};
  auto scan = NewChangesScan();
  ASSERT_EQ(1, WriteSnapshot(scan.Get(), u"=in", tree.Path(u"snap.pws")));
  tree.File(u"=in\\@SUM(A1).txt", "12");
  ASSERT_EQ(S_OK, scan->put_RawCsv(Boolean(false).get()));
  auto guarded = Changes(scan.Get(), tree.Path(u"snap.pws"));
  ASSERT_EQ(S_OK, scan->put_RawCsv(Boolean(true).get()));
  auto raw = Changes(scan.Get(), tree.Path(u"snap.pws"));
  ASSERT_EQ(L"added =in\\@SUM(A1).txt; ", Listed(raw.Get()));
  EXPECT_EQ(1, WriteCsv(guarded.Get(), tree.Path(u"guarded.csv")));
  ASSERT_EQ(S_OK, scan->put_RawCsv(Boolean(false).get()));
  EXPECT_EQ(1, WriteCsv(raw.Get(), tree.Path(u"raw.csv")));
  EXPECT_EQ(0u, Rows(tree.Content(u"guarded.csv")).find("added,'=in\\@SUM(A1).txt,'=in\\@SUM(A1).txt,2,2,"))
      << tree.Content(u"guarded.csv");
  EXPECT_EQ(0u, Rows(tree.Content(u"raw.csv")).find("added,=in\\@SUM(A1).txt,=in\\@SUM(A1).txt,2,2,"))
      << tree.Content(u"raw.csv");
}

// The file cannot be put in place of a read-only one, nor in a folder that is not there: the existing
// file stays as it was, nothing is left beside it, and the failure is the Scan's; a file that can be
// replaced is.
TEST(ChangeCsv, AFailedWriteLeavesTheExistingFileAsItWas) {
  Tree tree;
  tree.Dir(u"in");
  tree.File(u"in\\a.txt", "1");
  tree.File(u"old.csv", "what was there");
  tree.File(u"locked.csv", "what was there", FILE_ATTRIBUTE_READONLY);
  auto scan = NewChangesScan();
  ASSERT_EQ(1, WriteSnapshot(scan.Get(), tree.Path(u"in"), tree.Path(u"snap.pws")));
  tree.File(u"in\\b.txt", "2");
  auto results = Changes(scan.Get(), tree.Path(u"snap.pws"));
  ASSERT_EQ(1u, All(results.Get()).size());
  const std::vector<Text> names = tree.Names();
  const struct {
    const char16_t* name;
    short number;
  } cases[] = {{u"locked.csv", 70}, {u"missing\\out.csv", 76}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    ASSERT_EQ(S_OK, scan->put_ErrorNum(0));
    EXPECT_EQ(0, WriteCsv(results.Get(), tree.Path(c.name)));
    EXPECT_EQ(c.number, ErrorNum(scan.Get()));
    EXPECT_EQ(names, tree.Names());
  }
  EXPECT_EQ("what was there", tree.Content(u"locked.csv"));
  EXPECT_EQ(1, WriteCsv(results.Get(), tree.Path(u"old.csv")));
  EXPECT_EQ(names, tree.Names());
  EXPECT_EQ(0u, Rows(tree.Content(u"old.csv")).find("added,")) << tree.Content(u"old.csv");
}

}  // namespace
}  // namespace e2e

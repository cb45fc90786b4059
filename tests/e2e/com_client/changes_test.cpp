// "What changed since last time" through the Scan object's tables: WriteSnapshot, then Changes with
// each kind of change, a refused or missing snapshot, Replace, the snapshot kept inside its own tree,
// and calls and a cancel from inside the comparison's handlers.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "changes_calls.h"
#include "support/temp_tree.h"

namespace e2e {
namespace {

using pallwick::Text;
using Tree = pallwick::win32::testing::TempTree;

// Makes four entries below the root: two files, the directory A and the file inside it. The root
// itself is not counted, hence the 4 that the tests expect from WriteSnapshot.
void FillSample(const Tree& tree) {
  tree.Dir(u"in");
  tree.File(u"in\\a.txt", "0123456789");
  tree.File(u"in\\b.log", "01234");
  tree.Dir(u"in\\A");
  tree.File(u"in\\A\\a1.txt", "012");
}

TEST(ScanChanges, AnUntouchedTreeHasNoChanges) {
  Tree tree;
  FillSample(tree);
  auto scan = NewChangesScan();
  EXPECT_EQ(4, WriteSnapshot(scan.Get(), tree.Path(u"in"), tree.Path(u"snap.pws")));
  EXPECT_EQ(0, ErrorNum(scan.Get()));
  auto results = Changes(scan.Get(), tree.Path(u"snap.pws"));
  ASSERT_TRUE(results);
  EXPECT_TRUE(All(results.Get()).empty());
  EXPECT_TRUE(Flag(&IChangeResultsLayout::get_Finished, results.Get()));
  EXPECT_FALSE(Flag(&IChangeResultsLayout::get_Cancelled, results.Get()));
  // The counters are read through separate getters, so an empty enumeration alone would not show
  // that they are zero.
  for (auto get : {&IChangeResultsLayout::get_Added, &IChangeResultsLayout::get_Removed,
                   &IChangeResultsLayout::get_Modified, &IChangeResultsLayout::get_Moved})
    EXPECT_EQ(0, Count(get, results.Get()));
}

TEST(ScanChanges, EachKindIsToldWithItsPathsAndADirectoryMovedIsOneMove) {
  Tree tree;
  tree.Dir(u"in");
  for (const char16_t* name : {u"in\\keep.txt", u"in\\gone.txt", u"in\\old.txt"}) tree.File(name, "0123");
  tree.File(u"in\\edit.txt", "abc");
  tree.Dir(u"in\\big");
  for (int i = 0; i < 1000; ++i) tree.File(u"in\\big\\" + Numbered(i), "x");
  auto scan = NewChangesScan();
  // 1,005 is four files directly in the root, the directory big and its 1,000 files.
  EXPECT_EQ(1005, WriteSnapshot(scan.Get(), tree.Path(u"in"), tree.Path(u"snap.pws")));
  tree.File(u"in\\new.txt", "12345");
  ASSERT_TRUE(DeleteFileW(Wide(tree.Path(u"in\\gone.txt")).c_str()));
  // The size stays at 3 bytes, so the time is what sets this file apart from its snapshot entry.
  SetTimeBack(tree.Path(u"in\\edit.txt"));
  ASSERT_TRUE(MoveFileW(Wide(tree.Path(u"in\\old.txt")).c_str(), Wide(tree.Path(u"in\\renamed.txt")).c_str()));
  // The files inside keep their names and move with their directory. Were they told one by one,
  // the list below would be far longer than five.
  ASSERT_TRUE(MoveFileW(Wide(tree.Path(u"in\\big")).c_str(), Wide(tree.Path(u"in\\huge")).c_str()));

  auto results = Changes(scan.Get(), tree.Path(u"snap.pws"));
  ASSERT_TRUE(results);
  ASSERT_TRUE(Flag(&IChangeResultsLayout::get_Finished, results.Get())) << ErrorNum(scan.Get());
  const auto all = All(results.Get());
  std::vector<std::wstring> seen;
  // Both paths go into the text because an added or removed entry is expected to give the same
  // path twice, while a move gives two different ones.
  for (const Told& told : all) seen.push_back(told.kind + L" " + told.old_path + L" > " + told.path);
  const std::wstring in = Wide(tree.Path(u"in\\"));
  std::vector<std::wstring> expected = {
      L"modified " + in + L"edit.txt > " + in + L"edit.txt",
      L"added " + in + L"new.txt > " + in + L"new.txt",
      L"removed " + in + L"gone.txt > " + in + L"gone.txt",
      L"moved " + in + L"big > " + in + L"huge",
      L"moved " + in + L"old.txt > " + in + L"renamed.txt",
  };
  // Sorting both sides makes the check independent of the order of enumeration, while comparing
  // whole lists still catches an extra, missing or repeated change.
  std::sort(seen.begin(), seen.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, seen);
  EXPECT_EQ(1, Count(&IChangeResultsLayout::get_Added, results.Get()));
  EXPECT_EQ(1, Count(&IChangeResultsLayout::get_Removed, results.Get()));
  EXPECT_EQ(1, Count(&IChangeResultsLayout::get_Modified, results.Get()));
  EXPECT_EQ(2, Count(&IChangeResultsLayout::get_Moved, results.Get()));
  for (const Told& told : all) {
    if (told.kind == L"modified") {
      // A DATE counts days, so one day back is a difference of 1.0. The tolerance of 1e-6 days is
      // about 86 ms and absorbs rounding in the conversion.
      EXPECT_NEAR(1.0, told.old_modified - told.modified, 1e-6);
      EXPECT_EQ(3, told.size);
      EXPECT_EQ(3, told.old_size);
    }
    if (told.kind == L"added") {
      EXPECT_EQ(5, told.size);
    }
    if (told.path == in + L"huge") {
      EXPECT_TRUE(told.is_directory);
    }
  }
}

// Refused or missing, the snapshot is left as it was and the results hold nothing.
TEST(ScanChanges, ARefusedOrMissingSnapshotIsAFailureThatReplacesNothing) {
  Tree tree;
  FillSample(tree);
  auto scan = NewChangesScan();
  ASSERT_EQ(4, WriteSnapshot(scan.Get(), tree.Path(u"in"), tree.Path(u"snap.pws")));
  std::string damaged = tree.Content(u"snap.pws");
  // XOR with a nonzero value is certain to change the byte, and the length stays the same, so only
  // the content can give the damage away. The cut file below is made from these bytes and is three
  // bytes shorter.
  damaged[damaged.size() / 2] ^= 0x55;
  tree.File(u"damaged.pws", damaged);
  tree.File(u"cut.pws", damaged.substr(0, damaged.size() - 3));
  tree.File(u"other.pws", "Path,Name\r\n");
  // 13 is expected where the file exists but its content is refused, 53 where there is no file.
  const struct {
    const char16_t* name;
    short number;
  } cases[] = {{u"damaged.pws", 13}, {u"cut.pws", 13}, {u"other.pws", 13}, {u"missing.pws", 53}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Wide(c.name));
    const bool existed = tree.Exists(c.name);
    const std::string before = existed ? tree.Content(c.name) : "";
    // Replace is asked for on purpose: it is the mode in which a failed comparison could overwrite
    // or create the file.
    auto results = Changes(scan.Get(), tree.Path(c.name), true);
    // Even a failed comparison must hand back an object, which the checks below then question.
    ASSERT_TRUE(results);
    EXPECT_EQ(c.number, ErrorNum(scan.Get()));
    Bstr description;
    EXPECT_EQ(S_OK, scan->get_ErrorDesc(description.out()));
    if (c.number == 13) {
      EXPECT_NE(std::wstring::npos, TextOf(description).find(Wide(tree.Path(c.name))));
    }
    EXPECT_FALSE(Flag(&IChangeResultsLayout::get_Finished, results.Get()));
    EXPECT_TRUE(All(results.Get()).empty());
    EXPECT_EQ(existed, tree.Exists(c.name));
    if (existed) {
      EXPECT_EQ(before, tree.Content(c.name));
    }
    // Three cases in a row expect 13, so without this reset a number left by one could pass for
    // the next one's.
    EXPECT_EQ(S_OK, scan->put_ErrorNum(0));
  }
  // Nothing of ours is left beside them.
  EXPECT_EQ((std::vector<Text>{u"cut.pws", u"damaged.pws", u"in", u"other.pws", u"snap.pws"}), tree.Names());
}

TEST(ScanChanges, ReplaceTakesTheTreeAsItIsNowAndWithoutItTheSnapshotStays) {
  Tree tree;
  FillSample(tree);
  auto scan = NewChangesScan();
  ASSERT_EQ(4, WriteSnapshot(scan.Get(), tree.Path(u"in"), tree.Path(u"snap.pws")));
  tree.File(u"in\\new.txt", "1");
  // The first two calls see the new file because neither replaces the snapshot. The third still
  // compares with the old snapshot before replacing it, so it tells the same change, and only the
  // fourth finds none.
  EXPECT_EQ(1u, All(Changes(scan.Get(), tree.Path(u"snap.pws"), false).Get()).size());
  EXPECT_EQ(1u, All(Changes(scan.Get(), tree.Path(u"snap.pws")).Get()).size());
  EXPECT_EQ(1u, All(Changes(scan.Get(), tree.Path(u"snap.pws"), true).Get()).size());
  auto again = Changes(scan.Get(), tree.Path(u"snap.pws"));
  EXPECT_TRUE(All(again.Get()).empty());
  EXPECT_TRUE(Flag(&IChangeResultsLayout::get_Finished, again.Get()));
}

// Kept in the root it describes, whose own time is no entry's, the snapshot changes nothing there, put
// in place again or not.
TEST(ScanChanges, ASnapshotInsideItsTreeIsNeitherAnEntryNorAChange) {
  Tree tree;
  FillSample(tree);
  auto scan = NewChangesScan();
  const Text snapshot = tree.Path(u"in\\snap.pws");
  EXPECT_EQ(4, WriteSnapshot(scan.Get(), tree.Path(u"in"), snapshot));
  EXPECT_EQ(L"", Listed(Changes(scan.Get(), snapshot).Get()));
  // The first round replaces the file that WriteSnapshot made, the second one that a replacement
  // made.
  for (int round = 0; round < 2; ++round) {
    auto replaced = Changes(scan.Get(), snapshot, true);
    EXPECT_TRUE(Flag(&IChangeResultsLayout::get_Finished, replaced.Get())) << ErrorNum(scan.Get());
    EXPECT_EQ(L"", Listed(replaced.Get()));
  }
  EXPECT_EQ(L"", Listed(Changes(scan.Get(), snapshot).Get()));
  // Also shows that no temporary file stays behind in the tree.
  EXPECT_EQ((std::vector<Text>{u"A", u"a.txt", u"b.log", u"snap.pws"}), tree.Names(u"in"));
}

// Inside a comparison's handler, the same object's calls work, a second replacement of the same
// snapshot fails cleanly with the sharing violation (70), and Cancel ends the comparison (18) with
// nothing replaced.
TEST(ScanChanges, CallsFromInsideAComparisonWorkOrFailCleanly) {
  Tree tree;
  FillHundredDirectories(tree);
  auto scan = NewChangesScan();
  const Text snapshot = tree.Path(u"snap.pws");
  // The comparison walks with the snapshot's settings, its Progress interval among them.
  ASSERT_EQ(S_OK, scan->put_ProgressInterval(Long(1).get()));
  ASSERT_EQ(1101, WriteSnapshot(scan.Get(), tree.Path(u"in"), snapshot));
  // This is the one change the outer comparison should tell, and it raises the inner snapshot's
  // count from 1,101 to 1,102.
  tree.File(u"in\\new.txt", "1");
  auto sink = Adopt(new ScanSink);
  Connection connection(scan.Get(), sink.Get(), kIidScanEvents);
  ASSERT_EQ(S_OK, connection.advise_result());
  int inner = 0;
  // These start at values opposite to or outside what is expected, so a handler that never gets
  // this far cannot pass.
  short inner_error = -1;
  bool inner_finished = true;
  double inner_rows = -1;
  sink->on_progress = [&] {
    // The calls below use the same scan and may raise Progress again; counting before they start
    // keeps the handler from nesting without end.
    if (inner++ > 0) return;
    auto nested = Changes(scan.Get(), snapshot, true);
    // Read straight after the nested comparison, before other calls on this scan can affect the
    // number.
    inner_error = ErrorNum(scan.Get());
    inner_finished = Flag(&IChangeResultsLayout::get_Finished, nested.Get());
    // Goes to another file, outside the walked root, so it neither meets the held snapshot nor
    // adds an entry to the tree.
    inner_rows = WriteSnapshot(scan.Get(), tree.Path(u"in"), tree.Path(u"other.pws"));
    EXPECT_TRUE(Find(scan.Get(), tree.Path(u"in")));
  };
  // The lambda ends the life of the helper as soon as the comparison returns, which clears its
  // failure handler, while the results live on.
  auto outer = [&] {
    ProgressMadeDue due(tree, *sink.Get());
    return Changes(scan.Get(), snapshot, true);
  }();
  ASSERT_GT(inner, 0) << "no Progress during the comparison";
  EXPECT_EQ(70, inner_error);
  EXPECT_FALSE(inner_finished);
  EXPECT_EQ(1102, inner_rows);
  EXPECT_TRUE(Flag(&IChangeResultsLayout::get_Finished, outer.Get()));
  EXPECT_EQ(1u, All(outer.Get()).size());

  // Cancelled, the comparison replaces nothing: the new file is still a change.
  tree.File(u"in\\newer.txt", "1");
  inner = 0;
  sink->on_progress = [&] { scan->Cancel(); };
  // A fresh helper is needed, because the earlier one let go of the directory at its first
  // failure.
  auto cancelled = [&] {
    ProgressMadeDue due(tree, *sink.Get());
    return Changes(scan.Get(), snapshot, true);
  }();
  EXPECT_EQ(18, ErrorNum(scan.Get()));
  EXPECT_TRUE(Flag(&IChangeResultsLayout::get_Cancelled, cancelled.Get()));
  EXPECT_FALSE(Flag(&IChangeResultsLayout::get_Finished, cancelled.Get()));
  EXPECT_TRUE(All(cancelled.Get()).empty());
  // Left in place, the handler would cancel the last comparison as well if Progress came due.
  sink->on_progress = nullptr;
  // One change proves two things. Had the outer comparison not replaced the snapshot, new.txt
  // would be told too, giving 2; had the cancelled one replaced it, newer.txt would be missing,
  // giving 0.
  EXPECT_EQ(1u, All(Changes(scan.Get(), snapshot).Get()).size());
}

}  // namespace
}  // namespace e2e

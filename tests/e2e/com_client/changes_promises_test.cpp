// What a script acting on the changes relies on, on the platform itself: a directory that cannot be
// read between two runs removes nothing, a renamed directory of a thousand files is one move, a time
// set back is a modification, the same tree twice gives no changes whatever its names, and two
// processes replacing one snapshot at once leave one winner and an intact file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "changes_calls.h"
#include "platform/win32/raii.h"
#include "support/temp_tree.h"

namespace e2e {
namespace {

using pallwick::Text;
using pallwick::win32::FileHandle;
using pallwick::win32::testing::Native;
using Tree = pallwick::win32::testing::TempTree;

std::vector<std::wstring> FailurePaths(IChangeResultsLayout* results) {
  ComPtr<IDispatch> failures;
  EXPECT_EQ(S_OK, results->get_Failures(&failures));
  auto list = As<ICollectionLayout>(failures.Get(), kIidCollection);
  std::vector<std::wstring> paths;
  for (long i = 1; i <= e2e::Count(list.Get()); ++i) {
    Variant index = Long(i), item;
    EXPECT_EQ(S_OK, list->Item(index.get(), item.out()));
    auto failure = As<IScanFailureLayout>(V_DISPATCH(item.get()), kIidScanFailure);
    Bstr path;
    EXPECT_EQ(S_OK, failure->get_Path(path.out()));
    paths.push_back(TextOf(path));
  }
  return paths;
}

// Opened with no sharing, the directory cannot be listed by anyone else: its listing fails as one of
// a directory in use does.
FileHandle HoldExclusively(const Text& directory) {
  return FileHandle(CreateFileW(Native(directory).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

TEST(ChangesPromises, ADirectoryThatCannotBeReadRemovesNothingAndKeepsItsEntries) {
  Tree tree;
  tree.Dir(u"in");
  tree.Dir(u"in\\busy");
  tree.Dir(u"in\\busy\\deeper");
  for (const char16_t* name : {u"in\\busy\\a.txt", u"in\\busy\\b.txt", u"in\\busy\\deeper\\c.txt", u"in\\z.txt"})
    tree.File(name, "1");
  auto scan = NewChangesScan();
  const Text snapshot = tree.Path(u"snap.pws");
  ASSERT_EQ(6, WriteSnapshot(scan.Get(), tree.Path(u"in"), snapshot));
  tree.File(u"in\\new.txt", "2");
  {
    FileHandle held = HoldExclusively(tree.Path(u"in\\busy"));
    ASSERT_TRUE(held);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Native(tree.Path(u"in\\busy\\*")).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    ASSERT_EQ(INVALID_HANDLE_VALUE, search) << "the platform lists a directory held without sharing";
    for (const bool replace : {false, true}) {
      SCOPED_TRACE(replace ? "replacing" : "reading");
      auto results = Changes(scan.Get(), snapshot, replace);
      ASSERT_TRUE(Flag(&IChangeResultsLayout::get_Finished, results.Get())) << ErrorNum(scan.Get());
      EXPECT_EQ(L"added " + Wide(tree.Path(u"in\\new.txt")) + L"; ", Listed(results.Get()));
      EXPECT_EQ(std::vector<std::wstring>{Wide(tree.Path(u"in\\busy"))}, FailurePaths(results.Get()));
    }
  }
  // Readable again, what lay below it is as it was in the snapshot: nothing was dropped from it.
  auto after = Changes(scan.Get(), snapshot);
  ASSERT_TRUE(Flag(&IChangeResultsLayout::get_Finished, after.Get())) << ErrorNum(scan.Get());
  const std::wstring listed = Listed(after.Get());
  EXPECT_EQ(std::wstring::npos, listed.find(L"busy")) << listed;
  EXPECT_TRUE(FailurePaths(after.Get()).empty());
}

// A thousand files renamed with their directory are one change, the directory's.
TEST(ChangesPromises, ARenamedDirectoryOfAThousandFilesIsOneMove) {
  Tree tree;
  tree.Dir(u"in");
  tree.Dir(u"in\\big");
  for (int i = 0; i < 1000; ++i) tree.File(u"in\\big\\" + Numbered(i), "x");
  auto scan = NewChangesScan();
  const Text snapshot = tree.Path(u"snap.pws");
  ASSERT_EQ(1001, WriteSnapshot(scan.Get(), tree.Path(u"in"), snapshot));
  ASSERT_TRUE(MoveFileW(Wide(tree.Path(u"in\\big")).c_str(), Wide(tree.Path(u"in\\huge")).c_str()));
  auto results = Changes(scan.Get(), snapshot, true);
  ASSERT_TRUE(Flag(&IChangeResultsLayout::get_Finished, results.Get())) << ErrorNum(scan.Get());
  const std::vector<Told> all = All(results.Get());
  ASSERT_EQ(1u, all.size()) << Listed(results.Get());
  EXPECT_EQ(L"moved", all[0].kind);
  EXPECT_EQ(Wide(tree.Path(u"in\\big")), all[0].old_path);
  EXPECT_EQ(Wide(tree.Path(u"in\\huge")), all[0].path);
  EXPECT_TRUE(all[0].is_directory);
  EXPECT_EQ(1, Count(&IChangeResultsLayout::get_Moved, results.Get()));
  EXPECT_EQ(L"", Listed(Changes(scan.Get(), snapshot).Get())) << "the replacement holds the new place";
}

// Restored from a backup, a file's time goes back with its size unchanged: still a modification.
TEST(ChangesPromises, ATimeSetBackIsAModification) {
  Tree tree;
  tree.Dir(u"in");
  tree.File(u"in\\restored.txt", "same size");
  tree.File(u"in\\untouched.txt", "x");
  auto scan = NewChangesScan();
  const Text snapshot = tree.Path(u"snap.pws");
  ASSERT_EQ(2, WriteSnapshot(scan.Get(), tree.Path(u"in"), snapshot));
  SetTimeBack(tree.Path(u"in\\restored.txt"));
  auto results = Changes(scan.Get(), snapshot);
  const std::vector<Told> all = All(results.Get());
  ASSERT_EQ(1u, all.size()) << Listed(results.Get());
  EXPECT_EQ(L"modified", all[0].kind);
  EXPECT_EQ(Wide(tree.Path(u"in\\restored.txt")), all[0].path);
  EXPECT_EQ(9, all[0].size);
  EXPECT_EQ(9, all[0].old_size);
  EXPECT_NEAR(1.0, all[0].old_modified - all[0].modified, 1e-6);
}

// Every kind of name, made through the long-path form that takes them as they are; the comparison
// right after the snapshot, and again after a replacement, sees none of them change.
TEST(ChangesPromises, TheSameTreeTwiceHasNoChangesWhateverItsNames) {
  Tree tree;
  tree.Dir(u"in");
  std::vector<Text> names = {
      u"Name.txt", u"a\\NAME.txt", u"b\\name.TXT", u"c\\nAmE.tXt",   // one name in several cases
      u"stra\u00dfe", u"STRASSE", u"\u0130stanbul", u"\u0131i",       // case that folds unlike ASCII
      u"caf\u00e9", u"cafe\u0301", u"\u65e5\u672c\u8a9e", u"\u0436\u0416",  // composed and not, CJK, Cyrillic
      u"\U0001F600", u"x\U00010000y", u"\U0010FFFD.txt",                   // beyond the BMP
      u"trailing dot.", u"trailing space ", u"dots and spaces. . ", u"s \\inside ",
      u"_low", u"~tilde", u"Zz", u"[bracket]", u"a b", u"a-b", u"a.b",
  };
  Text deep = u"deep";
  for (int i = 0; i < 12; ++i) deep += u"\\" + Text(30, char16_t(u'a' + i));
  names.push_back(deep + u"\\leaf.txt");
  int entries = 0;
  for (const Text& name : names) {
    Text made;
    for (std::size_t from = 0; from <= name.size();) {
      const std::size_t separator = std::min(name.find(u'\\', from), name.size());
      const Text part = name.substr(0, separator);
      if (separator < name.size() && !tree.Exists(u"in\\" + part)) {
        tree.Dir(u"in\\" + part);
        ++entries;
      }
      from = separator + 1;
    }
    tree.File(u"in\\" + name, "x");
    ++entries;
  }
  ASSERT_GT(tree.Path(u"in\\" + deep + u"\\leaf.txt").size(), 260u);
  auto scan = NewChangesScan();
  const Text snapshot = tree.Path(u"snap.pws");
  ASSERT_EQ(entries, WriteSnapshot(scan.Get(), tree.Path(u"in"), snapshot)) << ErrorNum(scan.Get());
  for (const auto replace : {false, true, false}) {
    SCOPED_TRACE(replace ? "replacing" : "reading");
    auto results = Changes(scan.Get(), snapshot, replace);
    ASSERT_TRUE(Flag(&IChangeResultsLayout::get_Finished, results.Get())) << ErrorNum(scan.Get());
    EXPECT_EQ(L"", Listed(results.Get()));
    EXPECT_TRUE(FailurePaths(results.Get()).empty());
  }
}

// Another process's comparison with Replace, here a script run while this one's holds the snapshot:
// it fails at its start with the sharing violation, before it makes anything; this one completes and
// replaces, and what it leaves is a whole snapshot the other process then reads.
TEST(ChangesPromises, TwoProcessesReplacingOneSnapshotLeaveOneWinnerAndAnIntactFile) {
  Tree tree;
  FillHundredDirectories(tree);
  auto scan = NewChangesScan();
  const Text snapshot = tree.Path(u"snap.pws");
  // The comparison walks with the snapshot's settings, its Progress interval among them.
  ASSERT_EQ(S_OK, scan->put_ProgressInterval(Long(1).get()));
  ASSERT_EQ(1101, WriteSnapshot(scan.Get(), tree.Path(u"in"), snapshot));
  tree.File(u"in\\new.txt", "1");
  tree.File(u"other.vbs",
            "Set s = CreateObject(\"Pallwick.Scan\")\r\n"
            "Set c = s.Changes(WScript.Arguments(0), True)\r\n"
            "Set f = CreateObject(\"Scripting.FileSystemObject\").CreateTextFile(WScript.Arguments(1), True)\r\n"
            "f.WriteLine s.ErrorNum & \" \" & c.Finished\r\n"
            "f.Close\r\n");
  const auto other_run = [&](const char16_t* answer) {
    std::wstring command = L"cscript.exe //nologo \"" + Wide(tree.Path(u"other.vbs")) + L"\" \"" + Wide(snapshot) +
                           L"\" \"" + Wide(tree.Path(answer)) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    EXPECT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process));
    if (!process.hProcess) return;
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 120000)) << "the other process did not end";
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  };
  auto sink = Adopt(new ScanSink);
  Connection connection(scan.Get(), sink.Get(), kIidScanEvents);
  ASSERT_EQ(S_OK, connection.advise_result());
  int progress = 0;
  sink->on_progress = [&] {
    if (progress++ > 0) return;
    other_run(u"loser.txt");
  };
  auto results = [&] {
    ProgressMadeDue due(tree, *sink.Get());
    return Changes(scan.Get(), snapshot, true);
  }();
  sink->on_progress = nullptr;
  ASSERT_GT(progress, 0) << "no Progress during the comparison";
  ASSERT_TRUE(tree.Exists(u"loser.txt")) << "the other process gave no answer";
  EXPECT_EQ("70 False\r\n", tree.Content(u"loser.txt"));
  ASSERT_TRUE(Flag(&IChangeResultsLayout::get_Finished, results.Get())) << ErrorNum(scan.Get());
  EXPECT_EQ(L"added " + Wide(tree.Path(u"in\\new.txt")) + L"; ", Listed(results.Get()));
  EXPECT_EQ((std::vector<Text>{u"in", u"loser.txt", u"other.vbs", u"snap.pws"}), tree.Names());

  // The winner's snapshot is whole: the other process, run again, reads it and finds nothing new.
  other_run(u"next.txt");
  EXPECT_EQ("0 True\r\n", tree.Content(u"next.txt"));
  EXPECT_EQ(L"", Listed(Changes(scan.Get(), snapshot).Get()));
}

}  // namespace
}  // namespace e2e

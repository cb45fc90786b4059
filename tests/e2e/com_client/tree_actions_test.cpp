// CopyTree, MoveTree and DeleteTree through the Scan object's tables on real trees: each call's main
// path, a dry run's plan, a second copy that copies nothing, a mirror, the refusals, a link inside a
// tree being deleted, a file held open without sharing, a cancel from a Progress handler, and the
// settings and results as a client reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout.h"
#include "scan_calls.h"
#include "support/temp_tree.h"
#include "win32/directory_link.h"

namespace e2e {
namespace {

using pallwick::Text;
using Tree = pallwick::win32::testing::TempTree;

// The low word carries the error number, here 5; the other refusals below differ only in that
// word.
constexpr HRESULT kRefused = HRESULT(0x800A0005);

std::wstring Wide(const Text& text) { return std::wstring(text.begin(), text.end()); }

// Starts from -1, so a getter that answers S_OK without writing a number does not pass for "no
// error".
short ErrorNum(IScanLayout* scan) {
  short number = -1;
  EXPECT_EQ(S_OK, scan->get_ErrorNum(&number));
  return number;
}

std::wstring ErrorInfoDescription() {
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, &info) != S_OK || !info) return L"<none>";
  Bstr text;
  info->GetDescription(text.out());
  return TextOf(text);
}

// Turns a call's raw answer into its results object. The pointer is adopted before anything is
// checked, so it has an owner even when `hr` is a failure; a call that made nothing gives null,
// which the tests can assert on. The description is fetched only when the check fails, as gtest
// evaluates the streamed message only then.
ComPtr<ITreeResultsLayout> Results(HRESULT hr, IDispatch* made) {
  const ComPtr<IDispatch> owned = made ? Adopt(made) : nullptr;
  EXPECT_EQ(S_OK, hr) << testing::PrintToString(ErrorInfoDescription());
  return owned ? As<ITreeResultsLayout>(owned.Get(), kIidTreeResults) : nullptr;
}

ComPtr<ITreeResultsLayout> CopyTree(IScanLayout* scan, const Text& root, const Text& destination) {
  Variant from(root), to(destination);
  // Null beforehand, so a failing call that leaves it alone gives null results rather than a stray
  // pointer.
  IDispatch* made = nullptr;
  const HRESULT hr = scan->CopyTree(from.get(), to.get(), &made);
  return Results(hr, made);
}

ComPtr<ITreeResultsLayout> MoveTree(IScanLayout* scan, const Text& root, const Text& destination) {
  Variant from(root), to(destination);
  IDispatch* made = nullptr;
  const HRESULT hr = scan->MoveTree(from.get(), to.get(), &made);
  return Results(hr, made);
}

ComPtr<ITreeResultsLayout> DeleteTree(IScanLayout* scan, const Text& root) {
  Variant from(root);
  IDispatch* made = nullptr;
  const HRESULT hr = scan->DeleteTree(from.get(), &made);
  return Results(hr, made);
}

// Reads one of the counters through a pointer to its getter. They are doubles, which hold whole
// numbers of this size exactly, so comparing them with integers is sound; -1 is no possible count
// and shows a getter that wrote nothing.
double Count(HRESULT (STDMETHODCALLTYPE ITreeResultsLayout::*get)(double*), ITreeResultsLayout* results) {
  double value = -1;
  EXPECT_EQ(S_OK, (results->*get)(&value));
  return value;
}

// 7 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0). Only an exact VARIANT_TRUE counts as true:
// an answer of 1 would read as false here.
bool Flag(HRESULT (STDMETHODCALLTYPE ITreeResultsLayout::*get)(VARIANT_BOOL*), ITreeResultsLayout* results) {
  VARIANT_BOOL value = 7;
  EXPECT_EQ(S_OK, (results->*get)(&value));
  return value == VARIANT_TRUE;
}

// Failures comes back as a plain IDispatch, so the collection's own interface is asked for before
// its Count can be called.
long FailureCount(ITreeResultsLayout* results) {
  ComPtr<IDispatch> failures;
  EXPECT_EQ(S_OK, results->get_Failures(&failures));
  auto collection = As<ICollectionLayout>(failures.Get(), kIidCollection);
  long count = -1;
  EXPECT_EQ(S_OK, collection->Count(&count));
  return count;
}

// in\a.txt, in\b.log, in\sub\c.txt, in\sub\deep\d.txt.
void Sample(const Tree& tree) {
  // Parents come before their children, as each call names one more level.
  for (const char16_t* directory : {u"in", u"in\\sub", u"in\\sub\\deep"}) tree.Dir(directory);
  // The lengths matter to the byte count checked below: 10 + 5 + 3 + 7 = 25.
  tree.File(u"in\\a.txt", "0123456789");
  tree.File(u"in\\b.log", "01234");
  tree.File(u"in\\sub\\c.txt", "012");
  tree.File(u"in\\sub\\deep\\d.txt", "0123456");
}

FILETIME WriteTime(const Text& path) {
  // Zeroed, so a path that cannot be read gives a zero time besides the failed expectation.
  WIN32_FILE_ATTRIBUTE_DATA data{};
  EXPECT_TRUE(GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data));
  return data.ftLastWriteTime;
}

TEST(ScanTrees, CopyTreeCopiesEverythingAndASecondCopiesNothing) {
  Tree tree;
  Sample(tree);
  auto scan = NewScan();
  auto first = CopyTree(scan.Get(), tree.Path(u"in"), tree.Path(u"out"));
  ASSERT_TRUE(first);
  EXPECT_EQ(4, Count(&ITreeResultsLayout::get_FilesDone, first.Get()));
  EXPECT_EQ(25, Count(&ITreeResultsLayout::get_BytesDone, first.Get()));
  // The destination itself counts: out, out\sub and out\sub\deep.
  EXPECT_EQ(3, Count(&ITreeResultsLayout::get_DirectoriesCreated, first.Get()));
  EXPECT_TRUE(Flag(&ITreeResultsLayout::get_Finished, first.Get()));
  EXPECT_EQ("0123456", tree.Content(u"out\\sub\\deep\\d.txt"));
  // The copy must carry the source's last write time, not the time of copying.
  const FILETIME from = WriteTime(tree.Path(u"in\\a.txt")), to = WriteTime(tree.Path(u"out\\a.txt"));
  EXPECT_EQ(0, CompareFileTime(&from, &to));
  EXPECT_EQ((std::vector<Text>{u"a.txt", u"b.log", u"sub"}), tree.Names(u"out"));  // no temporary left

  // Same object, same paths, nothing changed in between: all four files move from the done count
  // to the skipped one, and the three directories already exist.
  auto second = CopyTree(scan.Get(), tree.Path(u"in"), tree.Path(u"out"));
  EXPECT_EQ(0, Count(&ITreeResultsLayout::get_FilesDone, second.Get()));
  EXPECT_EQ(4, Count(&ITreeResultsLayout::get_FilesSkipped, second.Get()));
  EXPECT_EQ(0, Count(&ITreeResultsLayout::get_DirectoriesCreated, second.Get()));
}

TEST(ScanTrees, WhatIfWritesThePlanAndChangesNothing) {
  Tree tree;
  Sample(tree);
  auto scan = NewScan();
  ASSERT_EQ(S_OK, scan->put_WhatIf(Boolean(true).get()));
  ASSERT_EQ(S_OK, scan->put_LogPath(Variant(tree.Path(u"plan.csv")).get()));
  auto planned = CopyTree(scan.Get(), tree.Path(u"in"), tree.Path(u"out"));
  // A dry run counts what it would copy as done, so the figure equals that of the real copy.
  EXPECT_EQ(4, Count(&ITreeResultsLayout::get_FilesDone, planned.Get()));
  // Not even the destination's root may be created.
  EXPECT_FALSE(tree.Exists(u"out"));
  const std::string plan = tree.Content(u"plan.csv");
  // Position 0 means that the file opens with the UTF-8 byte order mark and the header. The
  // literal is split because a hex escape takes in every hex digit that follows, and the "A" of
  // "Action" is one.
  EXPECT_EQ(0u, plan.find("\xEF\xBB\xBF" "Action,Source,Destination,Size,Modified,Reason,Result\r\n")) << plan;
  const Text source = tree.Path(u"in\\a.txt");
  const std::string row = "copy," + std::string(source.begin(), source.end()) + ",";
  EXPECT_NE(std::string::npos, plan.find(row)) << plan;
  // The reason is that the destination is missing, and the result column says "would"; a row
  // ending in "done" would mean a real action.
  EXPECT_NE(std::string::npos, plan.find(",missing,would\r\n")) << plan;
  EXPECT_EQ(std::string::npos, plan.find(",done\r\n")) << plan;
}

TEST(ScanTrees, APurgeMirrorsTheSourceAndLeavesWhatTheSettingsExclude) {
  Tree tree;
  Sample(tree);
  // The destination starts with three files the source lacks: two that match the filter set below
  // and one, keep.bin, that does not.
  tree.Dir(u"out");
  tree.Dir(u"out\\sub");
  tree.File(u"out\\extra.txt", "x");
  tree.File(u"out\\sub\\old.txt", "x");
  tree.File(u"out\\keep.bin", "x");
  auto scan = NewScan();
  ASSERT_EQ(S_OK, scan->put_Filter(Variant(L"*.txt;*.log").get()));
  ASSERT_EQ(S_OK, scan->put_Purge(Boolean(true).get()));
  auto mirrored = CopyTree(scan.Get(), tree.Path(u"in"), tree.Path(u"out"));
  // out\extra.txt and out\sub\old.txt go. keep.bin matches neither pattern, so the purge must
  // leave it although the source has no such file.
  EXPECT_EQ(2, Count(&ITreeResultsLayout::get_FilesPurged, mirrored.Get()));
  EXPECT_FALSE(tree.Exists(u"out\\extra.txt"));
  EXPECT_FALSE(tree.Exists(u"out\\sub\\old.txt"));
  EXPECT_TRUE(tree.Exists(u"out\\keep.bin"));
  EXPECT_TRUE(tree.Exists(u"out\\sub\\deep\\d.txt"));
}

TEST(ScanTrees, MoveTreeMovesAndRemovesTheDirectoriesItEmptiedButNeverTheRoot) {
  Tree tree;
  Sample(tree);
  auto scan = NewScan();
  auto moved = MoveTree(scan.Get(), tree.Path(u"in"), tree.Path(u"out"));
  EXPECT_EQ(4, Count(&ITreeResultsLayout::get_FilesDone, moved.Get()));
  // in\sub\deep and then in\sub, which is empty only once deep has gone; in is emptied too but
  // stays and is not counted.
  EXPECT_EQ(2, Count(&ITreeResultsLayout::get_DirectoriesRemoved, moved.Get()));
  EXPECT_EQ("0123456", tree.Content(u"out\\sub\\deep\\d.txt"));
  EXPECT_TRUE(tree.Names(u"in").empty());
  EXPECT_TRUE(tree.Exists(u"in"));
}

TEST(ScanTrees, DeleteTreeDeletesWhatTheSettingsReport) {
  Tree tree;
  Sample(tree);
  auto scan = NewScan();
  ASSERT_EQ(S_OK, scan->put_Filter(Variant(L"*.txt").get()));
  ASSERT_EQ(S_OK, scan->put_RemoveEmptyDirectories(Boolean(true).get()));
  auto deleted = DeleteTree(scan.Get(), tree.Path(u"in"));
  // a.txt, c.txt and d.txt match. That empties in\sub\deep and in\sub, hence two directories
  // removed, while b.log stays in the root.
  EXPECT_EQ(3, Count(&ITreeResultsLayout::get_FilesDone, deleted.Get()));
  EXPECT_EQ(2, Count(&ITreeResultsLayout::get_DirectoriesRemoved, deleted.Get()));
  EXPECT_EQ((std::vector<Text>{u"b.log"}), tree.Names(u"in"));
}

TEST(ScanTrees, LoopsAndFoldersThatMayNotBeCleanedAreRefusedWithNothingTouched) {
  Tree tree;
  Sample(tree);
  auto scan = NewScan();
  IDispatch* made = nullptr;
  // Three ways to name a loop: the source itself, the source in other case with a trailing
  // backslash, and a path that resolves to in\copy, inside the source. Comparing the texts as
  // written would miss the last two.
  for (const Text& destination : {tree.Path(u"in"), tree.Path(u"IN\\"), tree.Path(u"in\\sub\\..\\copy")}) {
    Variant from(tree.Path(u"in")), to(destination);
    EXPECT_EQ(kRefused, scan->CopyTree(from.get(), to.get(), &made));
    EXPECT_EQ(kRefused, scan->MoveTree(from.get(), to.get(), &made));
    // A refusal must leave the out pointer as it was; the same variable serves every call in this
    // test.
    EXPECT_EQ(nullptr, made);
  }
  // Here the source lies inside the destination. A mirror of in\sub onto in would purge what
  // in\sub does not hold, and that includes in\sub itself.
  ASSERT_EQ(S_OK, scan->put_Purge(Boolean(true).get()));
  Variant inner(tree.Path(u"in\\sub")), outer(tree.Path(u"in"));
  EXPECT_EQ(kRefused, scan->CopyTree(inner.get(), outer.get(), &made));
  wchar_t windows[MAX_PATH];
  ASSERT_NE(0u, GetWindowsDirectoryW(windows, MAX_PATH));
  // Empty and "." are refused as arguments (5); the platform's writer refuses the folders it protects
  // as it refuses their removal (75).
  const std::pair<std::wstring, HRESULT> roots[] = {
      {L"", kRefused}, {L".", kRefused}, {L"C:\\", HRESULT(0x800A004B)}, {windows, HRESULT(0x800A004B)}};
  for (const auto& [root, refusal] : roots) {
    Variant written(root);
    EXPECT_EQ(refusal, scan->DeleteTree(written.get(), &made)) << testing::PrintToString(root);
  }
  // Checked after all the refusals, so it covers the copies, the moves and the deletes together.
  EXPECT_EQ((std::vector<Text>{u"a.txt", u"b.log", u"sub"}), tree.Names(u"in"));
}

// A junction inside a tree being deleted is removed as a link, whatever FollowLinks says; what it
// leads to stays.
TEST(ScanTrees, ALinkInsideATreeBeingDeletedIsNeverEntered) {
  Tree tree;
  Sample(tree);
  tree.Dir(u"precious");
  tree.File(u"precious\\only.txt", "keep");
  // Seen from in, the folder that holds the link, ..\precious is the directory made above.
  pallwick::win32::testing::DirectoryLink link(tree, u"in\\link", u"..\\precious");
  if (!link.made()) GTEST_SKIP() << "no directory link can be made here";
  auto scan = NewScan();
  // The harder case: even a scan told to follow links must not follow this one while deleting.
  ASSERT_EQ(S_OK, scan->put_FollowLinks(Boolean(true).get()));
  ASSERT_EQ(S_OK, scan->put_Kind(Long(3).get()));
  auto deleted = DeleteTree(scan.Get(), tree.Path(u"in"));
  ASSERT_TRUE(deleted);
  EXPECT_EQ("keep", tree.Content(u"precious\\only.txt"));
  // The four sample files only: a fifth would mean that precious\only.txt had been reached through
  // the link.
  EXPECT_EQ(4, Count(&ITreeResultsLayout::get_FilesDone, deleted.Get()));
}

// A file held open without sharing is tried Retries more times, then is a failure; the others go on.
TEST(ScanTrees, AFileInUseIsTriedAgainThenIsAFailureAndTheOthersAreCopied) {
  Tree tree;
  Sample(tree);
  // Share mode 0 makes every other open of the file fail until this handle is closed.
  HANDLE held = CreateFileW(Wide(tree.Path(u"in\\b.log")).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  auto scan = NewScan();
  ASSERT_EQ(S_OK, scan->put_Retries(Long(2).get()));
  // 20 ms instead of the default 500 keeps the two further tries short.
  ASSERT_EQ(S_OK, scan->put_RetryWait(Long(20).get()));
  auto sink = Adopt(new ScanSink);
  Connection connection(scan.Get(), sink.Get(), kIidScanEvents);
  ASSERT_EQ(S_OK, connection.advise_result());
  auto copied = CopyTree(scan.Get(), tree.Path(u"in"), tree.Path(u"out"));
  // Closed before the checks, so an assertion that leaves the test early leaks no handle, and the
  // second copy below can open the file.
  CloseHandle(held);
  EXPECT_EQ(3, Count(&ITreeResultsLayout::get_FilesDone, copied.Get()));
  EXPECT_EQ(1, FailureCount(copied.Get()));
  ASSERT_EQ(1u, sink->failures.size());
  // The same number reaches the client both ways, through the failure event and through ErrorNum
  // after the call.
  EXPECT_EQ(70, sink->failures[0].number);
  EXPECT_EQ(70, ErrorNum(scan.Get()));
  EXPECT_FALSE(tree.Exists(u"out\\b.log"));
  EXPECT_EQ((std::vector<Text>{u"a.txt", u"sub"}), tree.Names(u"out"));  // no temporary left
  auto again = CopyTree(scan.Get(), tree.Path(u"in"), tree.Path(u"out"));
  // Only b.log is still missing from the destination, so one file is copied.
  EXPECT_EQ(1, Count(&ITreeResultsLayout::get_FilesDone, again.Get()));
}

TEST(ScanTrees, CancelFromAProgressHandlerEndsTheCallAndAnotherActionInsideIsRefused) {
  Tree tree;
  tree.Dir(u"in");
  // 20 directories, da to dt, with 10 files each, a.txt to j.txt: 200 files, enough for a cancel
  // to come before the end.
  for (int d = 0; d < 20; ++d) {
    tree.Dir(u"in\\d" + Text(1, char16_t(u'a' + d)));
    for (int f = 0; f < 10; ++f)
      tree.File(u"in\\d" + Text(1, char16_t(u'a' + d)) + u"\\" + Text(1, char16_t(u'a' + f)) + u".txt", "x");
  }
  auto scan = NewScan();
  ASSERT_EQ(S_OK, scan->put_ProgressInterval(Long(1).get()));
  auto sink = Adopt(new ScanSink);
  Connection connection(scan.Get(), sink.Get(), kIidScanEvents);
  ASSERT_EQ(S_OK, connection.advise_result());
  HRESULT inner = S_OK;
  int raised = 0;
  // Runs inside the outer CopyTree, on the same scan object. Only the first event acts; later ones
  // return at once, so the nested copy and the cancel happen once. The nested call's answer is
  // kept in `inner` and checked after the outer call has returned.
  sink->on_progress = [&] {
    if (raised++ > 0) return;
    Variant from(tree.Path(u"in")), to(tree.Path(u"other"));
    IDispatch* made = nullptr;
    inner = scan->CopyTree(from.get(), to.get(), &made);
    scan->Cancel();
  };
  auto cancelled = CopyTree(scan.Get(), tree.Path(u"in"), tree.Path(u"out"));
  // A cancelled call still answers S_OK and gives results; the flags tell it from a finished one.
  ASSERT_TRUE(cancelled);
  ASSERT_FALSE(sink->progress.empty());
  EXPECT_EQ(kRefused, inner);
  EXPECT_TRUE(Flag(&ITreeResultsLayout::get_Cancelled, cancelled.Get()));
  EXPECT_FALSE(Flag(&ITreeResultsLayout::get_Finished, cancelled.Get()));
  // Fewer than all 200, so the cancel took effect during the copy and not after it.
  EXPECT_LT(Count(&ITreeResultsLayout::get_FilesDone, cancelled.Get()), 200);
  EXPECT_FALSE(tree.Exists(u"other"));
}

TEST(ScanTrees, TheSettingsReadBackAndRefuseWhatTheyCannotTake) {
  auto scan = NewScan();
  long number = -1;
  VARIANT_BOOL flag = 7;
  // A new object's defaults, read before any setting is written.
  EXPECT_EQ(S_OK, scan->get_Overwrite(&number));
  EXPECT_EQ(2, number);
  EXPECT_EQ(S_OK, scan->get_Retries(&number));
  EXPECT_EQ(2, number);
  EXPECT_EQ(S_OK, scan->get_RetryWait(&number));
  EXPECT_EQ(500, number);
  for (auto get : {&IScanLayout::get_WhatIf, &IScanLayout::get_Purge, &IScanLayout::get_RemoveEmptyDirectories}) {
    EXPECT_EQ(S_OK, (scan.Get()->*get)(&flag));
    EXPECT_EQ(VARIANT_FALSE, flag);
  }
  // 4 lies just above the range, since 3 is accepted below; for the two others -1 is just below 0.
  EXPECT_EQ(kRefused, scan->put_Overwrite(Long(4).get()));
  EXPECT_EQ(kRefused, scan->put_Retries(Long(-1).get()));
  EXPECT_EQ(kRefused, scan->put_RetryWait(Long(-1).get()));
  // Error 13, not 5: a text that is no Boolean fails as the wrong type, before its value can be
  // judged.
  EXPECT_EQ(HRESULT(0x800A000D), scan->put_WhatIf(Variant(L"maybe").get()));
  // A text that reads as a number is converted, and the getter gives it back as the number 3.
  EXPECT_EQ(S_OK, scan->put_Overwrite(Variant(L"3").get()));
  EXPECT_EQ(S_OK, scan->get_Overwrite(&number));
  EXPECT_EQ(3, number);
  EXPECT_EQ(S_OK, scan->put_LogPath(Variant(L"C:\\log.csv").get()));
  Bstr path;
  EXPECT_EQ(S_OK, scan->get_LogPath(path.out()));
  EXPECT_EQ(L"C:\\log.csv", TextOf(path));

  struct Named {
    const wchar_t* name;
    DISPID id;
  };
  // Clients may be built with these ids in place of the names, so a changed id breaks them even
  // when the name still resolves.
  const Named names[] = {{L"CopyTree", 17}, {L"MoveTree", 18}, {L"DeleteTree", 19}, {L"WhatIf", 40},
                         {L"Overwrite", 41}, {L"Purge", 42}, {L"RemoveEmptyDirectories", 43}, {L"Retries", 44},
                         {L"RetryWait", 45}, {L"LogPath", 46}};
  for (const Named& named : names) {
    // GetIDsOfNames takes pointers to non-const text although it only reads the names.
    LPOLESTR name = const_cast<LPOLESTR>(named.name);
    DISPID id = 0;
    EXPECT_EQ(S_OK, scan->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id));
    EXPECT_EQ(named.id, id) << testing::PrintToString(std::wstring(named.name));
  }
  Tree tree;
  Sample(tree);
  // The temporary scan lives until the call has returned; the results are then used without the
  // test holding the scan that made them.
  auto results = DeleteTree(NewScan().Get(), tree.Path(u"in\\sub"));
  const Named result_names[] = {{L"FilesDone", 1},          {L"BytesDone", 2},          {L"FilesSkipped", 3},
                                {L"DirectoriesCreated", 4}, {L"DirectoriesRemoved", 5}, {L"FilesPurged", 6},
                                {L"Failures", 7},           {L"Cancelled", 8},          {L"Finished", 9}};
  for (const Named& named : result_names) {
    LPOLESTR name = const_cast<LPOLESTR>(named.name);
    DISPID id = 0;
    EXPECT_EQ(S_OK, results->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id));
    EXPECT_EQ(named.id, id) << testing::PrintToString(std::wstring(named.name));
  }
}

}  // namespace
}  // namespace e2e

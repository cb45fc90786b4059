// The Watch object from a client, on real trees: what it hands out for each kind of change at the top
// and below it, a file written slowly, a burst, the root removed, Stop and the last release while a
// Wait runs on another thread, Changed between the messages of a single-threaded apartment, and its
// settings. Every wait has a deadline.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "client_objects.h"
#include "com_support.h"
#include "scan_calls.h"
#include "temp_tree.h"
#include "threads.h"
#include "watch_layout.h"

namespace e2e {
namespace {

// Settings go in here, before Start, because a started watch refuses them. The checks are EXPECT
// because ASSERT cannot be used in a function that returns a value.
ComPtr<IWatchLayout> NewWatch(long settle_ms, long rescan_ms) {
  ComPtr<IWatchLayout> watch;
  EXPECT_EQ(S_OK, CoCreateInstance(kClsidWatch, nullptr, CLSCTX_INPROC_SERVER, kIidWatch, &watch));
  if (!watch) return watch;
  Variant settle = Long(settle_ms), rescan = Long(rescan_ms);
  EXPECT_EQ(S_OK, watch->put_SettleTime(settle.get()));
  EXPECT_EQ(S_OK, watch->put_RescanInterval(rescan.get()));
  return watch;
}

void Start(IWatchLayout* watch, const std::wstring& root) {
  Variant path(root);
  EXPECT_EQ(S_OK, watch->Start(path.get()));
}

// "kind path" with the path below `root`, and " <- old path" for a move.
std::wstring Described(IChangeLayout* change, const std::wstring& root) {
  // The getters fill these three strings, and the text returned is a copy that no longer depends
  // on the change object.
  Bstr kind, path, old_path;
  EXPECT_EQ(S_OK, change->get_Kind(kind.out()));
  EXPECT_EQ(S_OK, change->get_Path(path.out()));
  EXPECT_EQ(S_OK, change->get_OldPath(old_path.out()));
  const auto below = [&](const std::wstring& full) { return full.substr(std::min(full.size(), root.size() + 1)); };
  std::wstring text = TextOf(kind) + L" " + below(TextOf(path));
  // A change that is not a move is expected to answer the same text for both paths, so only a
  // difference marks a move.
  if (TextOf(old_path) != TextOf(path)) text += L" <- " + below(TextOf(old_path));
  return text;
}

// Reads the results as a For Each client would: the enumerator comes as IUnknown, is asked for
// IEnumVARIANT, and is read one element at a time until Next gives something other than S_OK.
std::vector<std::wstring> HandedOut(IDispatch* results, const std::wstring& root) {
  auto changes = As<IChangeResultsLayout>(results, kIidChangeResults);
  ComPtr<IUnknown> unknown;
  EXPECT_EQ(S_OK, changes->NewEnum(&unknown));
  auto each = As<IEnumVARIANT>(unknown.Get(), IID_IEnumVARIANT);
  std::vector<std::wstring> described;
  for (;;) {
    Variant element;
    ULONG fetched = 0;
    if (each->Next(1, element.out(), &fetched) != S_OK || fetched != 1) break;
    described.push_back(Described(As<IChangeLayout>(element.value().pdispVal, kIidChange).Get(), root));
  }
  return described;
}

// What Wait hands out until `enough` of it came or `ms` passed.
std::vector<std::wstring> WaitFor(IWatchLayout* watch, const std::wstring& root, std::size_t enough, DWORD ms) {
  // Waits in slices of 250 ms so that the deadline is looked at between them. A batch is taken
  // whole, so more than `enough` can come back. Tests also use it to show silence: asking for 1
  // and getting an empty list means nothing came in all of `ms`.
  std::vector<std::wstring> all;
  const ULONGLONG deadline = GetTickCount64() + ms;
  while (all.size() < enough && GetTickCount64() < deadline) {
    Variant timeout = Long(250);
    ComPtr<IDispatch> results;
    EXPECT_EQ(S_OK, watch->Wait(timeout.get(), &results));
    if (!results) break;
    for (std::wstring& one : HandedOut(results.Get(), root)) all.push_back(std::move(one));
  }
  return all;
}

void Write(const std::wstring& path, std::size_t bytes, DWORD disposition = CREATE_ALWAYS) {
  // Append access makes a write to an existing file lengthen it, and a share mode of 0 keeps
  // everyone else from opening it until the handle is closed. A failed ASSERT leaves only this
  // function; the test that called it goes on.
  FileHandle file(CreateFileW(path.c_str(), FILE_APPEND_DATA, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(file);
  const std::string data(bytes, 'x');
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file.get(), data.data(), static_cast<DWORD>(data.size()), &written, nullptr));
}

bool Running(IWatchLayout* watch) {
  VARIANT_BOOL running = VARIANT_FALSE;
  EXPECT_EQ(S_OK, watch->get_Running(&running));
  return running != VARIANT_FALSE;
}

// Records the events for the test to read afterwards. The members have no lock, because the tests
// read them on the thread that started the watch, the one Changed is expected on.
class WatchSink final : public ClientObject<IDispatch> {
 public:
  explicit WatchSink(std::wstring root) : ClientObject(kIidWatchEvents), root_(std::move(root)) {}
  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    if (dispid == kDispidChanged && params->cArgs == 1 && params->rgvarg[0].vt == VT_DISPATCH) {
      // Turned into text during the call, so the sink keeps no reference to the change object.
      changed.push_back(Described(As<IChangeLayout>(params->rgvarg[0].pdispVal, kIidChange).Get(), root_));
      changed_on = GetCurrentThreadId();
    } else if (dispid == kDispidWatchFailure && params->cArgs == 3) {
      // Arguments lie in rgvarg in reverse, so index 2 is the first one, the root's path, and
      // index 1 the second, the failure's number.
      failures.push_back({std::wstring(params->rgvarg[2].bstrVal), params->rgvarg[1].lVal});
    }
    return S_OK;
  }
  std::vector<std::wstring> changed;
  DWORD changed_on = 0;
  std::vector<std::pair<std::wstring, long>> failures;

 private:
  const std::wstring root_;
};

TEST(WatchClient, TopLevelCreatesWritesRenamesAndDeletesAreEachHandedOutOnce) {
  TempTree tree;
  // These three exist before Start, so they belong to what the watch starts from and must not be
  // handed out as added.
  tree.File(L"old.txt", 3);
  tree.File(L"doomed.txt", 3);
  tree.File(L"edit.txt", 3);
  auto watch = NewWatch(300, 0);
  Start(watch.Get(), tree.root());
  Write(tree.Path(L"new.txt"), 10);
  Write(tree.Path(L"edit.txt"), 5, OPEN_EXISTING);
  ASSERT_TRUE(MoveFileW(tree.Path(L"old.txt").c_str(), tree.Path(L"renamed.txt").c_str()));
  ASSERT_TRUE(DeleteFileW(tree.Path(L"doomed.txt").c_str()));
  std::vector<std::wstring> all = WaitFor(watch.Get(), tree.root(), 4, 15000);
  // The order of handing out is not part of the check, so both sides are compared sorted.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<std::wstring>{L"added new.txt", L"modified edit.txt", L"moved renamed.txt <- old.txt",
                                            L"removed doomed.txt"}));
  EXPECT_TRUE(WaitFor(watch.Get(), tree.root(), 1, 1500).empty()) << "each change once";
}

TEST(WatchClient, ASubdirectoryChangeIsFoundByTheRescan) {
  TempTree tree;
  tree.Dir(L"Sub");
  tree.File(L"Sub\\gone.txt", 1);
  // A rescan every 700 ms, since the changes below are made in a subdirectory. The last check
  // listens for 2500 ms, long enough for three more rescans.
  auto watch = NewWatch(200, 700);
  Start(watch.Get(), tree.root());
  Write(tree.Path(L"Sub\\inner.txt"), 4);
  ASSERT_TRUE(DeleteFileW(tree.Path(L"Sub\\gone.txt").c_str()));
  std::vector<std::wstring> all = WaitFor(watch.Get(), tree.root(), 2, 15000);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<std::wstring>{L"added Sub\\inner.txt", L"removed Sub\\gone.txt"}));
  EXPECT_TRUE(WaitFor(watch.Get(), tree.root(), 1, 2500).empty()) << "later rescans find nothing new";
}

TEST(WatchClient, AFileWrittenSlowlyIsHandedOutOnceAfterItsLastWrite) {
  TempTree tree;
  // The settle time of 1000 ms is four times the pause between two pieces, so the file never looks
  // finished until the writing ends.
  auto watch = NewWatch(1000, 0);
  Start(watch.Get(), tree.root());
  IWatchLayout* raw = watch.Get();
  // Atomic because the writing thread stores it while the other thread is running.
  std::atomic<ULONGLONG> last_write{0};
  std::vector<std::wstring> all;
  ULONGLONG handed_at = 0;
  const Deadline deadline(60, "a watch of a file written slowly");
  RunOnThreads({
      [&] {
        // Over 5 s, held without sharing while each piece is written.
        for (int piece = 0; piece < 20; ++piece) {
          // OPEN_ALWAYS creates the file for the first piece and appends the other nineteen, 2000
          // bytes in the end.
          Write(tree.Path(L"slow.bin"), 100, OPEN_ALWAYS);
          // Taken after Write has closed the file, so a hand-out before the last piece would show
          // an earlier time and fail the final comparison.
          last_write = GetTickCount64();
          Sleep(250);
        }
      },
      [&] {
        const ULONGLONG end = GetTickCount64() + 20000;
        // Listens up to 20 s for the first hand-out, then 2500 ms longer, so that a second one for
        // the same file would be seen. While `all` is empty, handed_at is still 0 and must not
        // count.
        while (GetTickCount64() < end && (all.empty() || GetTickCount64() < handed_at + 2500)) {
          Variant timeout = Long(250);
          ComPtr<IDispatch> results;
          EXPECT_EQ(S_OK, raw->Wait(timeout.get(), &results));
          if (!results) break;
          for (std::wstring& one : HandedOut(results.Get(), tree.root())) {
            // Only the first hand-out sets the time; later ones would hide one that came too
            // early.
            if (all.empty()) handed_at = GetTickCount64();
            all.push_back(std::move(one));
          }
        }
      },
  });
  EXPECT_EQ(all, (std::vector<std::wstring>{L"added slow.bin"}));
  EXPECT_GE(handed_at, last_write.load()) << "only after its last write";
}

TEST(WatchClient, ABurstOfFilesIsHandedOutWholeEachOnce) {
  TempTree tree;
  auto watch = NewWatch(300, 0);
  Start(watch.Get(), tree.root());
  constexpr int kFiles = 1500;
  for (int i = 0; i < kFiles; ++i) Write(tree.Path(L"burst" + std::to_wstring(i) + L".dat"), 1);
  std::vector<std::wstring> all = WaitFor(watch.Get(), tree.root(), kFiles, 60000);
  // Sorting puts equal texts side by side, which adjacent_find needs. The right count, no text
  // twice and "added" on each together mean that every file came exactly once.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kFiles));
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "no file twice";
  EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](const std::wstring& one) { return one.starts_with(L"added burst"); }));
}

TEST(WatchClient, TheRootRemovedIsAFailureAndRunningFalse) {
  TempTree tree;
  tree.Dir(L"w");
  tree.File(L"w\\a.txt", 1);
  // The watched root is a directory inside the tree, so it can be removed while the tree itself
  // stays.
  const std::wstring root = tree.Path(L"w");
  auto watch = NewWatch(200, 500);
  ComPtr<WatchSink> sink;
  sink.Attach(new WatchSink(root));
  // Connected before Start, so that no event can come before there is a sink for it.
  Connection connection(watch.Get(), sink.Get(), kIidWatchEvents);
  ASSERT_EQ(S_OK, connection.advise_result());
  Start(watch.Get(), root);
  ASSERT_TRUE(Running(watch.Get()));
  // RemoveDirectoryW takes only an empty directory, so the file has to go first.
  ASSERT_TRUE(DeleteFileW(tree.Path(L"w\\a.txt").c_str()));
  ASSERT_TRUE(RemoveDirectoryW(root.c_str()));
  // Short waits repeat until the watch has noticed. What they hand out, such as the file's
  // removal, is dropped, because only the failure matters here.
  const ULONGLONG deadline = GetTickCount64() + 15000;
  while (Running(watch.Get()) && GetTickCount64() < deadline) WaitFor(watch.Get(), root, 1, 250);
  EXPECT_FALSE(Running(watch.Get()));
  // Must be an ASSERT: back() on an empty vector is undefined.
  ASSERT_FALSE(sink->failures.empty());
  EXPECT_EQ(sink->failures.back().first, root);
  EXPECT_EQ(sink->failures.back().second, 76);
  short number = 0;
  EXPECT_EQ(S_OK, watch->get_ErrorNum(&number));
  EXPECT_EQ(number, 76);
}

TEST(WatchClient, StopFromAnotherThreadEndsAWaitAtOnce) {
  TempTree tree;
  auto watch = NewWatch(200, 0);
  Start(watch.Get(), tree.root());
  IWatchLayout* raw = watch.Get();
  // Starts as a failure, so the S_OK checked below can only have come from Wait.
  HRESULT waited = E_FAIL;
  ULONGLONG returned_after = 0;
  const Deadline deadline(30, "Stop while a Wait runs");
  RunOnThreads({
      [&] {
        const ULONGLONG began = GetTickCount64();
        // A timeout of -1 sets no limit, so Stop is what has to end this Wait.
        Variant forever = Long(-1);
        ComPtr<IDispatch> results;
        waited = raw->Wait(forever.get(), &results);
        returned_after = GetTickCount64() - began;
      },
      [&] {
        Sleep(500);
        EXPECT_EQ(S_OK, raw->Stop());
      },
  });
  EXPECT_EQ(waited, S_OK);
  // Shows that Wait really blocked until Stop. It asks for 400 ms and not the full 500 because the
  // waiting thread may begin a little after the other has started its sleep.
  EXPECT_GE(returned_after, 400u);
  EXPECT_FALSE(Running(watch.Get()));
}

TEST(WatchClient, TheLastReleaseWhileAWaitRunsElsewhereEndsTheWatchOnceTheWaitReturns) {
  TempTree tree;
  // Detach leaves the test with one bare reference, which the second thread gives up. After that
  // Release, `raw` must not be used again, so the checks below look only at local results.
  IWatchLayout* raw = NewWatch(200, 0).Detach();
  Start(raw, tree.root());
  HRESULT waited = E_FAIL;
  std::vector<std::wstring> handed_out;
  const Deadline deadline(30, "the last release while a Wait runs");
  RunOnThreads({
      [&] {
        Variant timeout = Long(2000);
        ComPtr<IDispatch> results;
        waited = raw->Wait(timeout.get(), &results);
        if (results) handed_out = HandedOut(results.Get(), tree.root());
      },
      [&] {
        // Wait runs for up to 2000 ms, so a release after 300 ms falls in the middle of it.
        Sleep(300);
        raw->Release();
      },
  });
  EXPECT_EQ(waited, S_OK);
  EXPECT_TRUE(handed_out.empty());
}

TEST(WatchClient, InASingleThreadedApartmentChangedComesBetweenMessagesOnTheStartThread) {
  TempTree tree;
  auto watch = NewWatch(200, 0);
  ComPtr<WatchSink> sink;
  sink.Attach(new WatchSink(tree.root()));
  Connection connection(watch.Get(), sink.Get(), kIidWatchEvents);
  ASSERT_EQ(S_OK, connection.advise_result());
  Start(watch.Get(), tree.root());
  Write(tree.Path(L"arrived.csv"), 8);
  const ULONGLONG deadline = GetTickCount64() + 15000;
  // No Wait is called before the event has come, so the change can reach the test only through the
  // sink, while messages are dispatched.
  while (sink->changed.empty() && GetTickCount64() < deadline) {
    // With no handles, this sleeps until a message arrives or 100 ms pass, so the deadline is
    // still checked when the queue stays empty.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  EXPECT_EQ(sink->changed, (std::vector<std::wstring>{L"added arrived.csv"}));
  EXPECT_EQ(sink->changed_on, GetCurrentThreadId());
  EXPECT_TRUE(WaitFor(watch.Get(), tree.root(), 1, 1000).empty()) << "handed out by the event, never again by Wait";
  long pending = -1;
  EXPECT_EQ(S_OK, watch->get_Pending(&pending));
  EXPECT_EQ(pending, 0);
}

TEST(WatchClient, SettingsAreConvertedAndRefusedAsScansAndFixedWhileStarted) {
  TempTree tree;
  auto watch = NewWatch(1000, 60000);
  // The settle time is given as text to show that it is converted to a number. The other values
  // are each refused below: a negative time, a kind of 4, and a filter with a backslash in it.
  Variant text(L"1500"), negative = Long(-1), kind = Long(4), filter(L"*.csv; *.txt"), bad_filter(L"a\\b");
  EXPECT_EQ(S_OK, watch->put_SettleTime(text.get()));
  long settle = 0;
  EXPECT_EQ(S_OK, watch->get_SettleTime(&settle));
  EXPECT_EQ(settle, 1500);
  // The low 16 bits of the result carry the failure number, here 5. The cast is needed because the
  // literal is unsigned and HRESULT is signed.
  EXPECT_EQ(HRESULT(0x800A0005), watch->put_SettleTime(negative.get()));
  EXPECT_EQ(HRESULT(0x800A0005), watch->put_RescanInterval(negative.get()));
  EXPECT_EQ(HRESULT(0x800A0005), watch->put_Kind(kind.get()));
  EXPECT_EQ(HRESULT(0x800A0005), watch->put_Filter(bad_filter.get()));
  EXPECT_EQ(S_OK, watch->put_Filter(filter.get()));
  Bstr read;
  EXPECT_EQ(S_OK, watch->get_Filter(read.out()));
  EXPECT_EQ(TextOf(read), L"*.csv; *.txt");
  VARIANT_BOOL subdirectories = VARIANT_FALSE;
  EXPECT_EQ(S_OK, watch->get_Subdirectories(&subdirectories));
  // Never set in this test, so this is the default.
  EXPECT_EQ(subdirectories, VARIANT_TRUE);
  Start(watch.Get(), tree.root());
  // The same value was accepted before Start and is accepted again after Stop, so only the running
  // watch can be the reason for refusing it.
  EXPECT_EQ(HRESULT(0x800A0005), watch->put_SettleTime(text.get())) << "fixed while started";
  EXPECT_EQ(S_OK, watch->Stop());
  EXPECT_EQ(S_OK, watch->put_SettleTime(text.get()));
}

}  // namespace
}  // namespace e2e

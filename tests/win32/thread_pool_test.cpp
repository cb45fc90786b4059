// The platform's thread pool as the read-ahead's workers: work on threads of its own, a close that
// waits for nothing, and work done as the thread that handed it over (its token, its WOW64
// redirection); walks reading ahead on it over real trees.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "component/ports/forwarding_reader.h"
#include "component/tricks.h"
#include "listing/directory_list.h"
#include "listing/recursive_file_listing.h"
#include "platform/win32/raii.h"
#include "platform/win32/thread_pool.h"
#include "platform/win32/wide_path.h"
#include "platform/win32/win32_reader.h"
#include "support/plain_objects.h"
#include "support/temp_tree.h"
#include "support/value_printer.h"

namespace pallwick::win32::testing {
namespace {

using Event = Owner<owned::KernelObject>;

Event NewEvent() { return Event(CreateEventW(nullptr, TRUE, FALSE, nullptr)); }

// Set once `count` works have called One(), as the last thing each does: a closed pool waits for
// nothing, so a test waits for its works with this before their captures go.
class Finishing {
 public:
  explicit Finishing(int count) : left_(count) {}
  void One() {
    if (--left_ == 0) SetEvent(done_.get());
  }
  bool Wait() const { return WaitForSingleObject(done_.get(), 10000) == WAIT_OBJECT_0; }

 private:
  std::atomic<int> left_;
  Event done_ = NewEvent();
};

TEST(ThreadPoolTest, RunsWorkOnItsOwnThreadsAtTheSameTime) {
  constexpr int kWorks = 4;
  ThreadPool pool;
  std::unique_ptr<Monitor> monitor = pool.NewMonitor();
  int arrived = 0;
  bool given_up = false;
  std::atomic<int> on_caller{0};
  Finishing finishing(kWorks);
  const DWORD caller = GetCurrentThreadId();
  for (int i = 0; i < kWorks; ++i) {
    ASSERT_TRUE(pool.Run([&] {
      if (GetCurrentThreadId() == caller) ++on_caller;
      {
        MonitorLock held = monitor->Lock();
        ++arrived;
        monitor->WakeAll();
        // Each waits for all the others: only works running side by side get past this, but for
        // the test giving up on them.
        while (arrived < kWorks && !given_up) monitor->Wait(held);
      }
      finishing.One();
    }));
  }
  const bool side_by_side = finishing.Wait();
  if (!side_by_side) {
    MonitorLock held = monitor->Lock();
    given_up = true;
    monitor->WakeAll();
  }
  ASSERT_TRUE(finishing.Wait());  // what the works use is still there
  pool.Close();
  EXPECT_TRUE(side_by_side) << arrived << " of " << kWorks << " works ran at once";
  EXPECT_EQ(on_caller, 0);
}

// The stage times windows of a few milliseconds with it: it must count microseconds, not the tick
// count's steps, and never go back.
TEST(ThreadPoolTest, ItsClockCountsMicrosecondsAndNeverGoesBack) {
  ThreadPool pool;
  const std::uint64_t start = pool.Clock().NowMicroseconds();
  std::uint64_t last = start;
  bool moved_within_a_millisecond = false;
  for (int i = 0; i < 100000 && !moved_within_a_millisecond; ++i) {
    const std::uint64_t now = pool.Clock().NowMicroseconds();
    ASSERT_GE(now, last);
    moved_within_a_millisecond = now > start && now - start < 1000;
    last = now;
  }
  EXPECT_TRUE(moved_within_a_millisecond);
  Sleep(30);
  const std::uint64_t slept = pool.Clock().NowMicroseconds() - last;
  EXPECT_GE(slept, 25000u);
  EXPECT_LT(slept, 60000000u);  // a minute: not nanoseconds
}

TEST(ThreadPoolTest, CloseWaitsForNothingTheWorkHandedOverStillRunsAndTheNextRunOpensThePoolAgain) {
  ThreadPool pool;
  Event go = NewEvent();
  std::atomic<bool> went{false};
  Finishing first(1);
  ASSERT_TRUE(pool.Run([&] {
    went = WaitForSingleObject(go.get(), 10000) == WAIT_OBJECT_0;
    first.One();
  }));
  pool.Close();  // a close that waited for the work would wait here until the work gave up
  SetEvent(go.get());
  ASSERT_TRUE(first.Wait());
  EXPECT_TRUE(went);

  Finishing second(1);
  ASSERT_TRUE(pool.Run([&] { second.One(); }));
  EXPECT_TRUE(second.Wait());
  pool.Close();
  pool.Close();  // closing a closed pool does nothing
}

class CountingEvents final : public ErrorEventSink {
 public:
  void ErrorEvent() override { ++count; }
  int count = 0;
};

// One walk's results over a real tree, with or without the pool to read ahead on.
struct Listed {
  std::vector<Text> dirs, files;
  int events;
};

Listed ListTree(const Text& root, DirectoryReader& reader, WorkerThreads* workers) {
  FileSystem files(reader, workers, {4, 8, 1000, 0});
  pallwick::testing::PlainObjects objects;
  CountingEvents events;
  Tricks tricks(files, objects, events);
  Value dir = root, again = root;
  DirScanRecursive(tricks, dir);
  FileScanRecursive(tricks, again, u"*.txt");
  EXPECT_FALSE(files.ReadingAhead());
  auto texts = [](Collection& list) {
    std::vector<Text> texts;
    for (std::int32_t i = 1; i <= list.Count().value(); ++i) texts.push_back(*list.Item(i).value().AsText());
    return texts;
  };
  return {texts(*tricks.DirList()), texts(*tricks.FileList()), events.count};
}

TEST(ThreadPoolTest, AWalkReadingAheadOnThePoolListsWhatASequentialOneLists) {
  TempTree tree;
  for (const char16_t* dir : {u"a", u"a\\b", u"a\\b\\c", u"a\\d", u"e", u"e\\f", u"g"}) tree.Dir(dir);
  tree.Dir(u"hidden", FILE_ATTRIBUTE_HIDDEN);
  for (const char16_t* file : {u"a\\one.txt", u"a\\b\\c\\two.txt", u"e\\f\\three.txt", u"e\\four.log", u"five.txt"})
    tree.File(file);
  ThreadPool pool;
  Win32Reader reader;
  const Listed sequential = ListTree(tree.Path(), reader, nullptr);
  const Listed ahead = ListTree(tree.Path(), reader, &pool);
  pool.Close();
  EXPECT_EQ(ahead.dirs, sequential.dirs);
  EXPECT_EQ(ahead.files, sequential.files);
  EXPECT_EQ(ahead.events, sequential.events);
  EXPECT_EQ(sequential.dirs.size(), 7u);
  EXPECT_EQ(sequential.files.size(), 4u);
}

// --- Work done as the caller -------------------------------------------------------------------

// The identifier of the token the current thread acts with; none when it impersonates nobody.
std::optional<LUID> TokenOfThisThread() {
  Owner<owned::KernelObject> token;
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token.out())) {
    if (GetLastError() == ERROR_NO_TOKEN) return std::nullopt;
    throw std::runtime_error("OpenThreadToken failed, error " + std::to_string(GetLastError()));
  }
  TOKEN_STATISTICS statistics{};
  DWORD length = 0;
  if (!GetTokenInformation(token.get(), TokenStatistics, &statistics, sizeof statistics, &length))
    throw std::runtime_error("GetTokenInformation failed, error " + std::to_string(GetLastError()));
  return statistics.TokenId;
}

std::string Describe(const std::optional<LUID>& token) {
  return token ? std::to_string(token->HighPart) + ":" + std::to_string(token->LowPart) : "none";
}

// A reader that notes, for every listing read, the thread and the token it was read with. It holds
// the walking thread back a little at each of its own reads, so that workers get ahead of it.
class IdentityNotingReader final : public ForwardingReader {
 public:
  struct Read {
    DWORD thread;
    std::string token;
  };
  explicit IdentityNotingReader(DirectoryReader& inner) : ForwardingReader(inner) {}

  Outcome<Listing> ReadListing(const Text& pattern, std::uint16_t mask, ShortNames short_names) override {
    Note();
    return ForwardingReader::ReadListing(pattern, mask, short_names);
  }
  // The reads ahead come this way, bounded in entries.
  std::optional<Outcome<Listing>> ReadListingWithin(const Text& pattern, std::uint16_t mask, ShortNames short_names,
                                                    std::size_t most_entries) override {
    Note();
    return ForwardingReader::ReadListingWithin(pattern, mask, short_names, most_entries);
  }
  std::vector<Read> Take() {
    Locked hold(lock_);
    return std::exchange(reads_, {});
  }

 private:
  void Note() {
    const Read read{GetCurrentThreadId(), Describe(TokenOfThisThread())};
    if (read.thread == walker_) Sleep(2);
    Locked hold(lock_);
    reads_.push_back(read);
  }

  const DWORD walker_ = GetCurrentThreadId();
  SRWLOCK lock_ = SRWLOCK_INIT;
  std::vector<Read> reads_;
};

// Makes the current thread impersonate as a case asks, and reverts it.
class Impersonating {
 public:
  enum Way { kNobody, kItself, kDuplicatedProcessToken };
  explicit Impersonating(Way way) {
    if (way == kItself && !ImpersonateSelf(SecurityImpersonation))
      throw std::runtime_error("ImpersonateSelf failed, error " + std::to_string(GetLastError()));
    if (way == kDuplicatedProcessToken) {
      Owner<owned::KernelObject> process, duplicate;
      if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, process.out()) ||
          !DuplicateTokenEx(process.get(), TOKEN_IMPERSONATE | TOKEN_QUERY, nullptr, SecurityImpersonation,
                            TokenImpersonation, duplicate.out()) ||
          !SetThreadToken(nullptr, duplicate.get()))
        throw std::runtime_error("impersonating a duplicated token failed, error " + std::to_string(GetLastError()));
    }
  }
  ~Impersonating() { RevertToSelf(); }
  Impersonating(const Impersonating&) = delete;
  Impersonating& operator=(const Impersonating&) = delete;
};

TEST(ThreadPoolTest, EveryListingReadAheadIsReadWithTheWalkingThreadsToken) {
  TempTree tree;
  for (int i = 0; i < 6; ++i) {
    const Text top = u"d" + Narrow(std::to_wstring(i));
    tree.Dir(top);
    for (int j = 0; j < 5; ++j) tree.Dir(top + u"\\s" + Narrow(std::to_wstring(j)));
  }
  Win32Reader platform;
  IdentityNotingReader reader(platform);
  ThreadPool pool;
  // One pool for all cases in turn, so that a worker left with an earlier case's token shows.
  for (const Impersonating::Way way :
       {Impersonating::kItself, Impersonating::kNobody, Impersonating::kDuplicatedProcessToken,
        Impersonating::kItself, Impersonating::kNobody}) {
    SCOPED_TRACE(::testing::Message() << "case " << way);
    const Impersonating as(way);
    const std::string walker = Describe(TokenOfThisThread());
    EXPECT_EQ(way == Impersonating::kNobody, walker == "none");
    const Listed listed = ListTree(tree.Path(), reader, &pool);
    EXPECT_EQ(listed.dirs.size(), 36u);
    EXPECT_EQ(listed.events, 0);
    std::size_t on_workers = 0;
    for (const IdentityNotingReader::Read& read : reader.Take()) {
      if (read.thread != GetCurrentThreadId()) ++on_workers;
      EXPECT_EQ(read.token, walker) << "read on thread " << read.thread;
    }
    EXPECT_GT(on_workers, 0u) << "nothing was read ahead";
  }
  pool.Close();
}

TEST(ThreadPoolTest, AWorkThatThrowsLeavesItsThreadWithoutTheCallersToken) {
  ThreadPool pool;
  struct Seen {
    DWORD thread;
    bool impersonated;
    std::optional<LUID> token;
  };
  std::vector<Seen> seen(20);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const bool impersonated = i % 2 == 0;
    std::optional<Impersonating> as;
    if (impersonated) as.emplace(Impersonating::kItself);
    Finishing finishing(1);
    ASSERT_TRUE(pool.Run([&, i, impersonated] {
      seen[i] = {GetCurrentThreadId(), impersonated, TokenOfThisThread()};
      finishing.One();
      if (impersonated) throw std::runtime_error("a work's own failure");
    }));
    ASSERT_TRUE(finishing.Wait());
    Sleep(5);  // the throwing work's end, after it has reported
  }
  pool.Close();
  std::size_t reused = 0;
  for (std::size_t i = 1; i < seen.size(); i += 2) {
    EXPECT_FALSE(seen[i].token) << "work " << i << " ran with " << Describe(seen[i].token);
    EXPECT_TRUE(seen[i - 1].token) << "work " << i - 1 << " ran without the caller's token";
    if (seen[i].thread == seen[i - 1].thread) ++reused;
  }
  EXPECT_GT(reused, 0u) << "no thread ran a work after one that threw";
}

// --- WOW64 file-system redirection (32-bit code under WOW64 only) ------------------------------

#if !defined(_WIN64)
// The current thread with redirection off for its scope.
class RedirectionOff {
 public:
  RedirectionOff() {
    if (!Wow64DisableWow64FsRedirection(&old_))
      throw std::runtime_error("Wow64DisableWow64FsRedirection failed, error " + std::to_string(GetLastError()));
  }
  ~RedirectionOff() { Wow64RevertWow64FsRedirection(old_); }
  RedirectionOff(const RedirectionOff&) = delete;
  RedirectionOff& operator=(const RedirectionOff&) = delete;

 private:
  PVOID old_ = nullptr;
};

Text SystemFolder() {
  wchar_t path[MAX_PATH];
  const UINT length = GetSystemDirectoryW(path, MAX_PATH);  // System32, whatever the redirection
  return Narrow(std::wstring(path, length));
}

TEST(ThreadPoolTest, AThreadWithRedirectionOffListsSystem32sTreeAndWithItOnTheSysWow64Twin) {
  BOOL wow64 = FALSE;
  if (!IsWow64Process(GetCurrentProcess(), &wow64) || !wow64) GTEST_SKIP() << "not under WOW64";
  // 20 directories of 14 sub-directories each: 300 in all, under the real System32.
  std::optional<TempTree> system32;
  {
    const RedirectionOff off;
    system32.emplace(SystemFolder());
    for (int i = 0; i < 20; ++i) {
      const Text top = u"d" + Narrow(std::to_wstring(i));
      system32->Dir(top);
      for (int j = 0; j < 14; ++j) system32->Dir(top + u"\\s" + Narrow(std::to_wstring(j)));
    }
  }
  // Its twin, the same path with redirection on, lies in SysWOW64 and holds one other directory.
  const Text root = system32->Path();
  ASSERT_TRUE(CreateDirectoryW(Native(root).c_str(), nullptr)) << GetLastError();
  ASSERT_TRUE(CreateDirectoryW(Native(root + u"\\twin").c_str(), nullptr)) << GetLastError();

  Win32Reader reader;
  ThreadPool pool;
  std::optional<Listed> off_listed;
  {
    const RedirectionOff off;
    off_listed = ListTree(root, reader, &pool);
  }
  // Next on the same pool: a worker left with redirection off would read System32's tree here.
  const Listed on_listed = ListTree(root, reader, &pool);
  pool.Close();
  RemoveDirectoryW(Native(root + u"\\twin").c_str());
  RemoveDirectoryW(Native(root).c_str());
  {
    const RedirectionOff off;
    system32.reset();
  }
  EXPECT_EQ(off_listed->dirs.size(), 300u);
  EXPECT_EQ(off_listed->events, 0);
  EXPECT_EQ(on_listed.dirs, std::vector<Text>{root + u"\\twin"});
  EXPECT_EQ(on_listed.events, 0);
}
#endif

}  // namespace
}  // namespace pallwick::win32::testing

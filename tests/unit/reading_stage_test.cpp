// How far the stage reads ahead and with how many readers, with workers whose every step the test
// takes itself and a reader that holds each read until the test lets it finish.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <new>
#include <stdexcept>
#include <thread>
#include <utility>

#include "component/base/failures.h"
#include "component/ports/forwarding_reader.h"
#include "component/files/read_ahead.h"
#include "support/memory_reader.h"
#include "support/recording_reader.h"
#include "reading_ahead_support.h"
#include "support/value_printer.h"

namespace pallwick::testing {
namespace {

using Service = RecordingReader::Service;

// A reader whose reads ahead each wait until the test opens the gate, but for those it lets through;
// it counts the reads that have arrived and those that have returned.
class GatedReader final : public ForwardingReader {
 public:
  using ForwardingReader::ForwardingReader;
  std::optional<Outcome<Listing>> ReadListingWithin(const Text& pattern, std::uint16_t mask, ShortNames short_names,
                                                    std::size_t most_entries) override {
    std::unique_lock<std::mutex> held(lock_);
    ++arrived_;
    changed_.notify_all();
    // A read the test never lets go on fails the test and goes on, so that what waits for it ends.
    if (!changed_.wait_for(held, kDeadline, [&] { return open_ || let_through_.count(pattern) > 0; }))
      ADD_FAILURE() << "a read ahead was held past the deadline";
    // One at a time: the log is unguarded.
    std::optional<Outcome<Listing>> read = ForwardingReader::ReadListingWithin(pattern, mask, short_names, most_entries);
    ++returned_;
    return read;
  }
  void LetThrough(const Text& pattern) {
    std::lock_guard<std::mutex> held(lock_);
    let_through_.insert(pattern);
    changed_.notify_all();
  }
  // False when fewer have arrived by the deadline.
  [[nodiscard]] bool AwaitArrivals(std::size_t count) {
    std::unique_lock<std::mutex> held(lock_);
    return changed_.wait_for(held, kDeadline, [&] { return arrived_ >= count; });
  }
  void Open() {
    std::lock_guard<std::mutex> held(lock_);
    open_ = true;
    changed_.notify_all();
  }
  std::size_t Returned() {
    std::lock_guard<std::mutex> held(lock_);
    return returned_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::size_t arrived_ = 0;
  std::size_t returned_ = 0;
  bool open_ = false;
  std::set<Text> let_through_;
};

Text Child(int i) { return u"C:\\r\\d" + Text(1, static_cast<char16_t>(u'A' + i / 26)) + Text(1, static_cast<char16_t>(u'a' + i % 26)); }

// C:\r with `count` sub-directories, each holding `files` files.
struct Tree {
  Tree(int count, int files) {
    tree.RecordFacts(true);
    tree.AddDirectory(u"C:\\r");
    for (int i = 0; i < count; ++i) {
      tree.AddDirectory(Child(i));
      for (int f = 0; f < files; ++f) tree.AddFile(Child(i) + u"\\f" + Text(1, static_cast<char16_t>(u'a' + f)));
    }
  }
  // The stage learns the start directory's listing, as the walk's first read gives it.
  void Start(ReadAhead& ahead) { ahead.Learn(log.ReadListing(u"C:\\r\\", mask::kFilesAndDirectories, ShortNames::kLeftOut), mask::kFilesAndDirectories); }
  std::size_t Reads() const { return log.CountCalls(Service::ReadListing); }

  MemoryReader tree;
  RecordingReader log{tree};
};

// A stage over such a tree on held workers, once the walk's first read has been learnt.
struct HeldStage {
  HeldStage(int count, int files, ReadAhead::Limits limits) : t(count, files), ahead(t.log, workers, limits, ShortNames::kLeftOut) {
    t.Start(ahead);
  }
  std::optional<Outcome<Listing>> Take(int child) { return ahead.Take(Child(child) + u"\\", mask::kFilesAndDirectories); }

  Tree t;
  HeldWorkers workers;
  ReadAhead ahead;
};

// The walk's time for one listing with so many readers: as if each reader added read as fast again.
std::uint64_t InParallel(std::size_t readers) { return 1000 / readers; }

TEST(ReadingAheadStage, StartsWithOneReaderAndAddsOneAsThePaceRisesWithItUpToTheBound) {
  HeldStage stage(300, 0, {3, 64, 1000, 0});
  auto& [t, workers, ahead] = stage;
  EXPECT_EQ(workers.held.size(), 1u);
  EXPECT_EQ(ahead.Held().readers_allowed, 1u);
  // The walk reaches each directory before any reader has read it: it reads itself, faster with
  // every reader added, and asks for no more than three.
  for (int i = 0; i < 300; ++i) {
    workers.clock.Advance(InParallel(ahead.Held().readers_allowed));
    EXPECT_FALSE(stage.Take(i));
  }
  EXPECT_EQ(ahead.Held().readers_allowed, 3u);
  EXPECT_EQ(workers.held.size(), 3u);
}

TEST(ReadingAheadStage, ReadersStepBackWhenTheWalkDoesAsWellWithoutThem) {
  struct Case {
    const char* name;
    bool pace_with_readers;  // else the walk's own pace, whatever the readers
    std::size_t readers_after;
  };
  // Three readers, and every listing read before the walk asks for it: the walk is slower than its
  // readers, and only a pace that fell without one keeps it.
  for (const Case& c : {Case{"the walk's pace", false, 1}, Case{"the readers' pace", true, 3}}) {
    SCOPED_TRACE(c.name);
    HeldStage stage(500, 0, {3, 64, 1000, 0, 3});
    for (int i = 0; i < 500; ++i) {
      stage.workers.RunAll();
      stage.workers.clock.Advance(c.pace_with_readers ? InParallel(stage.ahead.Held().readers_allowed) : 100);
      std::optional<Outcome<Listing>> taken = stage.Take(i);
      ASSERT_TRUE(taken && *taken);
      EXPECT_EQ(taken->value().directory, Child(i) + u"\\");
    }
    EXPECT_EQ(stage.ahead.Held().readers_allowed, c.readers_after);
  }
}

TEST(ReadingAheadStage, AReaderWhoseWorkerCannotTakeOnTheCallersIdentityGivesItsPlaceBack) {
  HeldStage stage(20, 0, {2, 64, 1000, 0, 2});
  auto& [t, workers, ahead] = stage;
  ASSERT_EQ(workers.held.size(), 2u);
  workers.LetGoAll();
  EXPECT_EQ(ahead.Held().readers_running, 0u);
  // The walk reads its listing itself, and both readers start again.
  EXPECT_FALSE(stage.Take(0));
  EXPECT_EQ(ahead.Held().readers_allowed, 2u);
  EXPECT_EQ(workers.held.size(), 2u);
  EXPECT_EQ(ahead.Held().readers_running, 2u);
  workers.RunAll();
  for (int i = 1; i < 20; ++i) EXPECT_TRUE(stage.Take(i)) << i;
  EXPECT_EQ(ahead.Held().readers_running, 0u);
}

TEST(ReadingAheadStage, TakingAListingGivesBackItsEntriesSoReadingAheadGoesOnPastTheBound) {
  HeldStage stage(60, 5, {2, 64, 14, 0});  // each listing: ".", ".." and five files; two fit
  auto& [t, workers, ahead] = stage;
  for (int i = 0; i < 60; ++i) {
    SCOPED_TRACE(i);
    workers.RunAll();
    ASSERT_TRUE(stage.Take(i));
    EXPECT_EQ(ahead.Held().entries, i < 59 ? 7u : 0u);
  }
  EXPECT_EQ(t.Reads(), 1u + 60u);
}

TEST(ReadingAheadStage, AWalkThatCaughtUpWithItsReadersGetsOneMoreThoughListingsWaitFurtherOn) {
  HeldStage stage(4, 0, {3, 4, 1000, 0});
  auto& [t, workers, ahead] = stage;
  workers.RunAll();  // all four sub-directories wait: the whole window
  // The walk reads a directory outside the plan itself; its sub-directories go first, unread, and the
  // walk reads a window of them itself.
  for (int i = 0; i < 48; ++i) t.tree.AddDirectory(u"C:\\x\\" + Child(i).substr(5));
  ahead.Learn(t.log.ReadListing(u"C:\\x\\", mask::kFilesAndDirectories, ShortNames::kLeftOut), mask::kFilesAndDirectories);
  for (int i = 0; i < 48; ++i) {
    workers.clock.Advance(1000);
    EXPECT_FALSE(ahead.Take(u"C:\\x\\" + Child(i).substr(5) + u"\\", mask::kFilesAndDirectories));
  }
  EXPECT_EQ(ahead.Held().readers_allowed, 2u);
}

TEST(ReadingAheadStage, AWalkWaitingForAReadInFlightHasItsSecondReaderReadTheNext) {
  Tree t(20, 0);
  GatedReader gate(t.log);
  TestThreads threads;
  {
    ReadAhead ahead(gate, threads, {8, 64, 1000, 0, 2}, ShortNames::kLeftOut);
    t.Start(ahead);
    ASSERT_TRUE(gate.AwaitArrivals(1));  // the one reader is in the first sub-directory's read
    std::optional<Outcome<Listing>> taken;
    ThreadWithinDeadline walk([&] { taken = ahead.Take(Child(0) + u"\\", mask::kFilesAndDirectories); });
    EXPECT_TRUE(gate.AwaitArrivals(2));  // the second reader is in the next directory's read
    gate.Open();
    walk.Join();
    ASSERT_TRUE(taken && *taken);
    EXPECT_EQ(taken->value().directory, Child(0) + u"\\");
  }
}

TEST(ReadingAheadStage, NoWorkerStartsBeforeTheWalkHasAskedForItsFirstListings) {
  HeldStage stage(20, 0, {8, 64, 1000, 3});
  EXPECT_FALSE(stage.Take(0));
  EXPECT_FALSE(stage.Take(1));
  EXPECT_TRUE(stage.workers.held.empty());
  EXPECT_FALSE(stage.Take(2));
  EXPECT_FALSE(stage.workers.held.empty());
}

TEST(ReadingAheadStage, OneReaderJoinsAfterTheWalksFirstListingsAndMoreOnlyWhileTheWalkWaits) {
  HeldStage stage(400, 0, {8, 64, 1000, 3});
  auto& [t, workers, ahead] = stage;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(stage.Take(i));  // read alone: the walk waited for no reader
  EXPECT_EQ(ahead.Held().readers_allowed, 1u);
  EXPECT_EQ(workers.held.size(), 1u);
  // Every listing there when asked for: however many windows pass, no reader joins.
  int i = 3;
  for (; i < 200; ++i) {
    workers.RunAll();
    workers.clock.Advance(200);
    ASSERT_TRUE(stage.Take(i));
  }
  EXPECT_EQ(ahead.Held().readers_allowed, 1u);
  // The readers held back, the walk reads alone and faster with each reader added.
  for (; i < 400; ++i) {
    workers.clock.Advance(InParallel(ahead.Held().readers_allowed));
    (void)stage.Take(i);
  }
  EXPECT_GE(ahead.Held().readers_allowed, 2u);
}

TEST(ReadingAheadStage, HoldsNoMoreDirectoriesThanItsBound) {
  HeldStage stage(100, 0, {8, 8, 100000, 0});
  auto& [t, workers, ahead] = stage;
  workers.RunAll();
  EXPECT_EQ(t.Reads(), 1u + 8u);
  EXPECT_EQ(ahead.Held().directories, 8u);
  ASSERT_TRUE(stage.Take(0));
  workers.RunAll();
  EXPECT_EQ(t.Reads(), 1u + 9u);  // one taken, one more read
}

TEST(ReadingAheadStage, StopsReadingOnceTheEntriesHeldReachTheirBound) {
  HeldStage stage(100, 5, {2, 64, 14, 0});  // each listing: ".", ".." and five files
  auto& [t, workers, ahead] = stage;
  workers.RunAll();
  EXPECT_EQ(t.Reads(), 1u + 2u);
  EXPECT_EQ(ahead.Held().entries, 14u);
}

TEST(ReadingAheadStage, AListingLargerThanAReadsShareOfTheEntriesIsLeftToTheWalk) {
  MemoryReader tree;
  tree.RecordFacts(true);
  const std::pair<const char16_t*, int> sizes[] = {{u"C:\\r\\a", 8}, {u"C:\\r\\big", 9}, {u"C:\\r\\c", 1}};
  for (const auto& [dir, files] : sizes) {
    tree.AddDirectory(dir);
    for (int f = 0; f < files; ++f) tree.AddFile(dir + Text(u"\\f") + static_cast<char16_t>(u'a' + f));
  }
  RecordingReader log(tree);
  HeldWorkers workers;
  ReadAhead ahead(log, workers, {2, 64, 20, 0}, ShortNames::kLeftOut);  // a read's share: 10 entries
  ahead.Learn(log.ReadListing(u"C:\\r\\", mask::kFilesAndDirectories, ShortNames::kLeftOut), mask::kFilesAndDirectories);
  workers.RunAll();
  EXPECT_EQ(log.CountCalls(Service::ReadListing), 1u + 3u);
  EXPECT_LE(ahead.Held().entries, 20u);
  for (const auto& [dir, files] : sizes) {
    SCOPED_TRACE(files);
    std::optional<Outcome<Listing>> taken = ahead.Take(dir + Text(u"\\"), mask::kFilesAndDirectories);
    if (files == 9) {
      EXPECT_FALSE(taken);  // eleven entries
    } else {
      ASSERT_TRUE(taken && *taken);
      EXPECT_EQ(taken->value().entries.size(), 2u + files);
    }
  }
}

TEST(ReadingAheadStage, HoldsAtMostFourWindowsOfListingsWhenTheWalksOwnReadsPushThemBack) {
  // Each of the walk's own reads of a directory outside the plan puts its two sub-directories first,
  // before the listings read so far, and the readers read them: two more held each time.
  MemoryReader tree;
  tree.RecordFacts(true);
  for (int i = 0; i < 6; ++i) {
    tree.AddDirectory(Child(i) + u"\\a");
    tree.AddDirectory(Child(i) + u"\\b");
  }
  RecordingReader log(tree);
  HeldWorkers workers;
  ReadAhead ahead(log, workers, {8, 2, 100000, 0}, ShortNames::kLeftOut);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    ahead.Learn(log.ReadListing(Child(i) + u"\\", mask::kFilesAndDirectories, ShortNames::kLeftOut), mask::kFilesAndDirectories);
    workers.RunAll();
    EXPECT_EQ(ahead.Held().directories, std::min<std::size_t>(2 * (i + 1), 4 * 2));
  }
  EXPECT_EQ(log.CountCalls(Service::ReadListing), 6u + 8u);
}

TEST(ReadingAheadStage, ADirectoryPlannedTwiceIsReadAheadOnceAtItsFirstPlace) {
  HeldStage stage(3, 1, {8, 64, 1000, 0});
  auto& [t, workers, ahead] = stage;
  workers.RunAll();
  const Text a = Child(0) + u"\\*", b = Child(1) + u"\\*";
  t.log.ClearLog();
  ahead.Plan({a, b, a, b}, mask::kFiles);
  workers.RunAll();
  EXPECT_EQ(t.Reads(), 2u);
  EXPECT_EQ(ahead.Held().directories, 2u);
  for (const Text& pattern : {a, b}) {
    std::optional<Outcome<Listing>> taken = ahead.Take(pattern, mask::kFiles);
    ASSERT_TRUE(taken && *taken);
    EXPECT_EQ(taken->value().entries.size(), 1u);
  }
  EXPECT_FALSE(ahead.Take(a, mask::kFiles));  // passed by
  EXPECT_EQ(ahead.Held().directories, 0u);
}

// Waits, ten seconds at most, until `done` says so.
template <class Done>
bool Eventually(Done done) {
  for (int waited = 0; waited < 10000; ++waited) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

TEST(ReadingAheadStage, ReadsInFlightCountAgainstTheEntriesThatMayBeHeld) {
  Tree t(6, 2);  // each listing: four entries
  GatedReader gate(t.log);
  gate.LetThrough(Child(1) + u"\\");
  TestThreads threads;
  {
    ReadAhead ahead(gate, threads, {2, 64, 8, 0, 2}, ShortNames::kLeftOut);  // a read's share: four
    t.Start(ahead);
    ASSERT_TRUE(gate.AwaitArrivals(1));  // a reader is in the first sub-directory's read
    ThreadWithinDeadline walk([&] { (void)ahead.Take(Child(0) + u"\\", mask::kFilesAndDirectories); });
    // The second reader reads the second sub-directory and may read no more while the first read is
    // under way: four held, four in flight.
    EXPECT_TRUE(gate.AwaitArrivals(2));
    EXPECT_TRUE(Eventually([&] { return ahead.Held().readers_running == 1; }));
    EXPECT_EQ(ahead.Held().entries, 8u);
    EXPECT_EQ(ahead.Held().directories, 2u);
    gate.Open();
    walk.Join();
  }
}

// Threads of the standard library, with a monitor that tells the test when a thread is about to wait.
class WatchedThreads final : public WorkerThreads {
 public:
  bool Run(std::function<void()> work) override { return threads_.Run(std::move(work)); }
  std::unique_ptr<Monitor> NewMonitor() override { return std::make_unique<WatchedMonitor>(*this); }
  SteadyClock& Clock() override { return threads_.Clock(); }
  std::function<void()> on_wait;  // on the waiting thread, with the monitor's lock held

 private:
  class WatchedMonitor final : public Monitor {
   public:
    explicit WatchedMonitor(WatchedThreads& threads) : threads_(threads) {}
    void WakeAll() override { wake_.notify_all(); }

   private:
    void Acquire() override { lock_.lock(); }
    void Release() override { lock_.unlock(); }
    void Sleep() override {
      if (threads_.on_wait) threads_.on_wait();
      std::unique_lock<std::mutex> held(lock_, std::adopt_lock);
      wake_.wait(held);
      held.release();
    }

    WatchedThreads& threads_;
    std::mutex lock_;
    std::condition_variable wake_;
  };

  TestThreads threads_;
};

TEST(ReadingAheadStage, EndingWhileAReadIsInFlightReturnsOnlyOnceThatReadHasReturned) {
  Tree t(3, 0);
  GatedReader gate(t.log);
  WatchedThreads threads;
  std::optional<ReadAhead> ahead;
  ahead.emplace(gate, threads, ReadAhead::Limits{1, 64, 1000, 0}, ShortNames::kLeftOut);
  t.Start(*ahead);
  ASSERT_TRUE(gate.AwaitArrivals(1));
  // The read goes on only once the end waits for it.
  threads.on_wait = [&] { gate.Open(); };
  ahead.reset();
  EXPECT_EQ(gate.Returned(), 1u);
  gate.Open();
}

TEST(ReadingAheadStage, AWalkWaitingForAReadGetsItAsSoonAsItIsInWhileItsReaderGoesOn) {
  Tree t(3, 0);
  GatedReader gate(t.log);
  WatchedThreads threads;
  ReadAhead ahead(gate, threads, ReadAhead::Limits{1, 64, 1000, 0}, ShortNames::kLeftOut);
  t.Start(ahead);
  ASSERT_TRUE(gate.AwaitArrivals(1));  // the one reader is in the first sub-directory's read
  // Once the walk waits for it, that read finishes; the reader goes on to the next and is held there.
  threads.on_wait = [&] { gate.LetThrough(Child(0) + u"\\"); };
  std::optional<Outcome<Listing>> taken;
  Signal returned;
  ThreadWithinDeadline walk([&] {
    taken = ahead.Take(Child(0) + u"\\", mask::kFilesAndDirectories);
    returned.Set();
  });
  EXPECT_TRUE(returned.Await());
  gate.Open();
  walk.Join();
  ASSERT_TRUE(taken && *taken);
  EXPECT_EQ(taken->value().directory, Child(0) + u"\\");
}

// An exception that counts the copies of it that live.
struct Counted {
  Counted() { ++alive; }
  Counted(const Counted&) { ++alive; }
  ~Counted() { --alive; }
  static inline int alive = 0;
};

TEST(ReadingAheadStage, ItsEndFreesWhatWasReadAheadThoughThePoolStillHoldsATurn) {
  Tree t(4, 0);
  ThrowingReader reader(t.log, Child(1) + u"\\", [] { throw Counted(); });
  HeldWorkers workers;
  std::optional<ReadAhead> ahead;
  ahead.emplace(reader, workers, ReadAhead::Limits{8, 2, 1000, 0}, ShortNames::kLeftOut);
  t.Start(*ahead);
  workers.RunAll();  // the first two sub-directories, the second's read ending in that exception
  ASSERT_TRUE(ahead->Take(Child(0) + u"\\", mask::kFilesAndDirectories));
  ASSERT_EQ(workers.held.size(), 1u);  // a turn for the third
  ASSERT_EQ(Counted::alive, 1);
  ahead.reset();
  EXPECT_EQ(Counted::alive, 0);
  workers.RunAll();
  EXPECT_EQ(t.Reads(), 1u + 1u);  // the root and the first: nothing after the end
}

TEST(ReadingAheadStage, TheDirectoriesTheWalkPassesByAndAReplacedPlanAreFreed) {
  HeldStage stage(10, 0, {8, 64, 1000, 0});
  auto& [t, workers, ahead] = stage;
  workers.RunAll();
  ASSERT_EQ(ahead.Held().directories, 10u);
  ASSERT_TRUE(stage.Take(6));
  EXPECT_EQ(ahead.Held().directories, 3u);
  EXPECT_FALSE(stage.Take(2));
  ahead.Plan({}, mask::kFiles);
  EXPECT_EQ(ahead.Held().directories, 0u);
}

TEST(ReadingAheadStage, ReadsTheSubDirectoriesOfWhatItReadInTheWalksOrder) {
  MemoryReader tree;
  tree.RecordFacts(true);
  for (const char16_t* dir : {u"C:\\r\\a\\a1\\a11", u"C:\\r\\a\\a2", u"C:\\r\\b\\b1"}) tree.AddDirectory(dir);
  tree.AddDirectory(u"C:\\r\\hidden", 18);
  tree.AddDirectory(u"C:\\r\\archived", 48);
  RecordingReader log(tree);
  HeldWorkers workers;
  ReadAhead ahead(log, workers, {8, 64, 1000, 0}, ShortNames::kLeftOut);
  ahead.Learn(log.ReadListing(u"C:\\r\\", mask::kFilesAndDirectories, ShortNames::kLeftOut), mask::kFilesAndDirectories);
  log.ClearLog();
  workers.RunAll();
  std::vector<Text> order;
  for (const auto& call : log.Calls()) order.push_back(call.argument);
  EXPECT_EQ(order, (std::vector<Text>{u"C:\\r\\a\\", u"C:\\r\\a\\a1\\", u"C:\\r\\a\\a1\\a11\\", u"C:\\r\\a\\a2\\",
                                      u"C:\\r\\b\\", u"C:\\r\\b\\b1\\", u"C:\\r\\archived\\"}));
}

TEST(ReadingAheadStage, AWalkWithItsOwnDescentHasWhatItEntersReadWithItsMask) {
  constexpr std::uint16_t kScanMask = mask::kFilesAndDirectories | 2;  // a mask of that walk's own
  MemoryReader tree;
  tree.RecordFacts(true);
  tree.AddDirectory(u"C:\\r\\a\\ax", attribute::kDirectory | attribute::kReadOnly);
  tree.AddDirectory(u"C:\\r\\ar", attribute::kDirectory | attribute::kArchive | attribute::kReadOnly);
  tree.AddDirectory(u"C:\\r\\b");
  RecordingReader log(tree);
  HeldWorkers workers;
  // Enters the directories whose name starts with "a", whatever else their attributes say, and only
  // of its own reads.
  WalkDescent descent{[](const Listing& listing, std::uint16_t mask) {
                               std::vector<Text> entered;
                               if (mask != kScanMask) return entered;
                               for (const ListedEntry& entry : listing.entries)
                                 if (entry.name.starts_with(u'a') && (entry.facts->attributes & attribute::kDirectory))
                                   entered.push_back(listing.directory + entry.name + u'\\');
                               return entered;
                             },
                             kScanMask};
  ReadAhead ahead(log, workers, {8, 64, 1000, 0}, ShortNames::kRead, std::move(descent));
  ahead.Learn(log.ReadListing(u"C:\\r\\", kScanMask, ShortNames::kRead), kScanMask);
  log.ClearLog();
  workers.RunAll();
  std::vector<Text> order;
  for (const auto& call : log.Calls()) {
    order.push_back(call.argument);
    EXPECT_EQ(call.short_names, ShortNames::kRead);
  }
  EXPECT_EQ(order, (std::vector<Text>{u"C:\\r\\a\\", u"C:\\r\\a\\ax\\", u"C:\\r\\ar\\"}));
  EXPECT_EQ(ahead.ShortNamesFor(mask::kFilesAndDirectories), ShortNames::kLeftOut);
  EXPECT_FALSE(ahead.Take(u"C:\\r\\a\\", mask::kFilesAndDirectories));  // not a read the stage made
  std::optional<Outcome<Listing>> taken = ahead.Take(u"C:\\r\\a\\", kScanMask);
  ASSERT_TRUE(taken && *taken);
  EXPECT_EQ(taken->value().directory, u"C:\\r\\a\\");
}

TEST(ReadingAheadStage, AThrowDuringAWorkersReadIsThatListingsOutcomeWhenTheWalkReachesIt) {
  struct Case {
    const char* name;
    bool by_descent;  // thrown while choosing what to enter, not by the reader
    std::function<void()> thrower;
    std::optional<ErrorRecord> failure;  // none: the exception goes on from the walk's call
  };
  const Case cases[] = {
      {"reader out of memory", false, [] { throw std::bad_alloc(); }, Failure(failure::kOutOfMemory)},
      {"descent out of memory", true, [] { throw std::bad_alloc(); }, Failure(failure::kOutOfMemory)},
      {"reader's own exception", false, [] { throw std::runtime_error("reader"); }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t(3, 1);
    const Text thrown_at = Child(1) + u"\\";
    ThrowingReader reader(t.log, c.by_descent ? Text() : thrown_at, c.thrower);
    WalkDescent descent;
    if (c.by_descent)
      descent.enter = [&](const Listing& listing, std::uint16_t mask) {
        if (listing.directory == thrown_at) c.thrower();
        return PlainSubDirectories(listing, mask);
      };
    HeldWorkers workers;
    ReadAhead ahead(reader, workers, {8, 64, 1000, 0}, ShortNames::kLeftOut, std::move(descent));
    t.Start(ahead);
    workers.RunAll();
    ASSERT_EQ(ahead.Held().directories, 3u);
    std::optional<Outcome<Listing>> taken = ahead.Take(Child(0) + u"\\", mask::kFilesAndDirectories);
    ASSERT_TRUE(taken && *taken);
    if (c.failure) {
      taken = ahead.Take(thrown_at, mask::kFilesAndDirectories);
      ASSERT_TRUE(taken && !*taken);
      EXPECT_EQ(taken->error(), *c.failure);
    } else {
      EXPECT_THROW(ahead.Take(thrown_at, mask::kFilesAndDirectories), std::runtime_error);
    }
    taken = ahead.Take(Child(2) + u"\\", mask::kFilesAndDirectories);
    ASSERT_TRUE(taken && *taken);
    EXPECT_EQ(taken->value().entries.size(), 3u);
    EXPECT_EQ(ahead.Held().directories, 0u);
  }
}

}  // namespace
}  // namespace pallwick::testing

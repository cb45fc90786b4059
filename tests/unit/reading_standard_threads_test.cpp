// The native builds' pool: a work that arrives while every thread is busy starts a thread of its own,
// a work it has no memory for is let go and no worker had, and the pool's end runs every work handed
// over before it joins.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <new>
#include <optional>
#include <thread>

#include "platform/native/standard_threads.h"
#include "reading_ahead_support.h"
#include "reading_failing_allocations.h"

namespace pallwick::testing {
namespace {

TEST(ReadingStandardThreads, AWorkArrivingWhileTheThreadThatIdledIsBusyAgainStartsAnotherThread) {
  Signal first_done, second_started, second_done, third_ran;
  bool third_ran_meanwhile = false;
  TestThreads threads;  // joined before what its works use goes
  ASSERT_TRUE(threads.Run([&] { first_done.Set(); }));
  ASSERT_TRUE(first_done.Await());
  // Time for the first thread to wait for work, so that the next work wakes it rather than a new
  // thread; should it not be waiting yet, the test shows less, and still passes on a sound pool.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(threads.Run([&] {
    second_started.Set();
    third_ran_meanwhile = third_ran.Await();
    second_done.Set();
  }));
  ASSERT_TRUE(second_started.Await());
  // Only a thread other than the busy one can run this while the second work waits for it.
  ASSERT_TRUE(threads.Run([&] { third_ran.Set(); }));
  ASSERT_TRUE(second_done.Await());
  EXPECT_TRUE(third_ran_meanwhile);
}

// Counts the copies of it that live.
struct Copies {
  explicit Copies(int& alive) : alive(alive) { ++alive; }
  Copies(const Copies& other) : alive(other.alive) { ++alive; }
  ~Copies() { --alive; }
  int& alive;
};

TEST(ReadingStandardThreads, AWorkThePoolHasNoMemoryForIsNoWorkerHadAndIsLetGoUnrun) {
  int alive = 0;
  bool ran = false;
  Signal later;
  {
    TestThreads threads;
    std::function<void()> work = [&ran, copies = Copies(alive)] { ran = true; };
    bool accepted = true, thrown = false;
    {
      FailingAllocations failing(0);
      try {
        accepted = threads.Run(std::move(work));
      } catch (const std::bad_alloc&) {
        thrown = true;
      }
    }
    EXPECT_FALSE(thrown) << "the shortage left Run";
    EXPECT_FALSE(accepted);
    EXPECT_EQ(alive, 0);
    // The pool is whole: the next work runs.
    ASSERT_TRUE(threads.Run([&] { later.Set(); }));
    EXPECT_TRUE(later.Await());
  }
  EXPECT_FALSE(ran);
}

TEST(ReadingStandardThreads, ItsEndRunsEveryWorkHandedOverBeforeItJoins) {
  constexpr int kWorks = 20;
  std::atomic<int> ran{0};
  std::optional<StandardThreads> threads(std::in_place);
  {
    const Watchdog watching;
    // Handed over just before the end, so that some are still waiting for a thread when it comes.
    for (int i = 0; i < kWorks; ++i) ASSERT_TRUE(threads->Run([&] { ++ran; }));
    threads.reset();
  }
  EXPECT_EQ(ran, kWorks);
}

}  // namespace
}  // namespace pallwick::testing

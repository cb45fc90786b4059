// How many readers read ahead, chosen by the pace they achieve: on simulated platforms whose pace for
// a number of readers the test sets, timed by a simulated clock, and on the stage over the in-memory
// tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "component/files/read_ahead.h"
#include "component/files/reader_count.h"
#include "reading_ahead_support.h"
#include "support/memory_reader.h"

namespace pallwick::testing {
namespace {

// The listings a platform hands the walk per millisecond with so many readers, and whether the walk
// waits for them (false once the walk itself is slower than its readers).
struct Platform {
  std::function<double(std::size_t readers)> pace;
  std::function<bool(std::size_t readers)> walk_waits = [](std::size_t) { return true; };
};

// Listings handed out on `platform` from the controller's choice of readers, each taking the time its
// pace says, give or take a twentieth; how many listings went with each count.
class Simulation {
 public:
  explicit Simulation(std::size_t most = 8) : count_(clock_, ReaderCount::Tuning{.most = most}) {}

  std::map<std::size_t, std::size_t> Run(const Platform& platform, std::size_t listings) {
    std::map<std::size_t, std::size_t> at;
    std::uniform_real_distribution<double> noise(0.95, 1.05);
    for (std::size_t i = 0; i < listings; ++i) {
      const std::size_t readers = count_.Readers();
      ++at[readers];
      clock_.Advance(static_cast<std::uint64_t>(1000 * noise(random_) / platform.pace(readers)));
      count_.Delivered(platform.walk_waits(readers));
    }
    return at;
  }
  std::size_t Readers() const { return count_.Readers(); }

 private:
  SimulatedClock clock_;
  ReaderCount count_;
  std::mt19937 random_{7};
};

std::size_t MostFrequent(const std::map<std::size_t, std::size_t>& at) {
  return std::max_element(at.begin(), at.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

// The share of the listings handed out with a count within [low, high].
double ShareWithin(const std::map<std::size_t, std::size_t>& at, std::size_t low, std::size_t high) {
  std::size_t within = 0, all = 0;
  for (const auto& [readers, listings] : at) {
    all += listings;
    if (readers >= low && readers <= high) within += listings;
  }
  return static_cast<double>(within) / static_cast<double>(all);
}

// The machine the stage was first too eager on: one directory read of a process at a time, so two
// readers overlap a read with the rest of the walk and every reader past them slows it.
const Platform kSerialised{[](std::size_t n) { return 1.0 / std::vector<double>{1, 1, 0.63, 0.66, 0.70, 0.73, 0.76, 0.79, 0.82}[n]; }};
// A share where each directory costs a round trip and reads overlap fully.
const Platform kParallel{[](std::size_t n) { return static_cast<double>(n); }};

TEST(ReadingAheadReaderCount, SettlesWhereThePaceIsBestNotWhereTheWalkWaitsLeast) {
  struct Case {
    const char* name;
    Platform platform;
    std::size_t low, high;  // where it settles
  };
  const Case cases[] = {
      {"serialised: best with two", kSerialised, 1, 2},
      {"every reader added slows the walk", {[](std::size_t n) { return 1.0 / static_cast<double>(n); }}, 1, 1},
      {"reads in parallel", kParallel, 8, 8},
      {"reads in parallel up to four", {[](std::size_t n) { return static_cast<double>(std::min<std::size_t>(n, 4)); }}, 4, 4},
      // The walk keeps up with three readers: a fourth finds the walk no longer waiting.
      {"the walk is slower than three readers",
       {[](std::size_t n) { return static_cast<double>(std::min<std::size_t>(n, 3)); },
        [](std::size_t n) { return n < 3; }},
       3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Simulation simulation;
    simulation.Run(c.platform, 5000);  // settling
    const std::map<std::size_t, std::size_t> settled = simulation.Run(c.platform, 20000);
    const std::size_t most_frequent = MostFrequent(settled);
    EXPECT_GE(most_frequent, c.low);
    EXPECT_LE(most_frequent, c.high);
    // The neighbours it tries now and then take a few windows of each dozen.
    EXPECT_GE(ShareWithin(settled, c.low, c.high), 0.75);
  }
}

TEST(ReadingAheadReaderCount, StartsWithOneAndGrowsOnlyAsFarAsItsBound) {
  Simulation simulation(3);
  EXPECT_EQ(simulation.Readers(), 1u);
  const std::map<std::size_t, std::size_t> at = simulation.Run(kParallel, 20000);
  EXPECT_EQ(at.count(4), 0u);
  EXPECT_EQ(MostFrequent(at), 3u);
}

TEST(ReadingAheadReaderCount, FollowsAPaceThatChangesOnTheWay) {
  struct Case {
    const char* name;
    Platform before, after;
    std::size_t low, high;  // where it settles after the change
  };
  const Case cases[] = {
      {"a serialised platform that starts to read in parallel", kSerialised, kParallel, 8, 8},
      {"a parallel one that starts to serialise", kParallel, kSerialised, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Simulation simulation;
    const std::map<std::size_t, std::size_t> before = simulation.Run(c.before, 10000);
    ASSERT_TRUE(MostFrequent(before) < c.low || MostFrequent(before) > c.high);
    simulation.Run(c.after, 10000);  // following the change
    const std::map<std::size_t, std::size_t> after = simulation.Run(c.after, 20000);
    EXPECT_GE(MostFrequent(after), c.low);
    EXPECT_LE(MostFrequent(after), c.high);
    EXPECT_GE(ShareWithin(after, c.low, c.high), 0.75);
  }
}

TEST(ReadingAheadReaderCount, AWindowIsBothSoManyListingsAndSoMuchTime) {
  struct Case {
    std::uint64_t microseconds_per_listing;
    std::size_t listings;  // the first opens the window
    bool decided;  // a window ended: the one reader was joined by another
  };
  // Windows of 48 listings and 20 ms.
  for (const Case& c : {Case{1000, 47, false}, Case{1000, 48, true}, Case{100, 200, false}, Case{100, 201, true}}) {
    SCOPED_TRACE(::testing::Message() << c.listings << " listings " << c.microseconds_per_listing << " us apart");
    SimulatedClock clock;
    ReaderCount count(clock, {});
    count.Delivered(true);
    for (std::size_t i = 1; i < c.listings; ++i) {
      clock.Advance(c.microseconds_per_listing);
      count.Delivered(true);
    }
    EXPECT_EQ(count.Readers(), c.decided ? 2u : 1u);
  }
}

// The stage hands the pool as many readers as the count gives: the walk over the in-memory tree
// reads every listing itself, since the held readers never run, at the simulated platform's pace.
TEST(ReadingAheadReaderCount, TheStageRunsAsManyReadersAsThePaceEarns) {
  struct Case {
    const char* name;
    Platform platform;
    std::size_t low, high;
  };
  for (const Case& c : {Case{"serialised", kSerialised, 1, 2}, Case{"parallel", kParallel, 8, 8}}) {
    SCOPED_TRACE(c.name);
    MemoryReader tree;
    tree.RecordFacts(true);
    constexpr int kDirectories = 3000;
    auto child = [](int i) { return u"C:\\r\\d" + Text(1, static_cast<char16_t>(u'A' + i / 100)) + Text(1, static_cast<char16_t>(u'a' + i / 10 % 10)) + Text(1, static_cast<char16_t>(u'0' + i % 10)); };
    for (int i = 0; i < kDirectories; ++i) tree.AddDirectory(child(i));
    HeldWorkers workers;
    ReadAhead ahead(tree, workers, {8, 64, 100000, 0}, ShortNames::kLeftOut);
    ahead.Learn(tree.ReadListing(u"C:\\r\\", mask::kFilesAndDirectories, ShortNames::kLeftOut), mask::kFilesAndDirectories);
    std::size_t most_held = 0;
    for (int i = 0; i < kDirectories; ++i) {
      const std::size_t readers = ahead.Held().readers_allowed;
      workers.clock.Advance(static_cast<std::uint64_t>(1000 / c.platform.pace(readers)));
      ASSERT_FALSE(ahead.Take(child(i) + u"\\", mask::kFilesAndDirectories));
      most_held = std::max(most_held, ahead.Held().readers_running);
    }
    EXPECT_GE(ahead.Held().readers_allowed, c.low);
    EXPECT_LE(ahead.Held().readers_allowed, c.high);
    EXPECT_EQ(workers.held.size(), most_held);  // never run, so each turn handed over is still held
    if (c.low == 8) {
      EXPECT_EQ(most_held, 8u);
    } else {
      EXPECT_LE(most_held, 3u);  // a third, tried and given back
    }
  }
}

}  // namespace
}  // namespace pallwick::testing

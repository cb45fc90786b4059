// The keyed collection's memory: when it runs out, every allocation a change makes is failed in turn,
// and the collection must then be exactly as it was before the change, and go on working; and what
// it holds once emptied. This program replaces the global allocation functions, so it runs apart from
// the other suites.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "component/collection/keyed_collection.h"

namespace {

long g_allocations_until_failure = -1;  // -1: none fails
std::size_t g_bytes_held = 0;            // by every allocation not yet given back

// Each block's size is kept in front of it, so that giving it back can be counted.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t size) {
  if (g_allocations_until_failure == 0) throw std::bad_alloc();
  if (g_allocations_until_failure > 0) --g_allocations_until_failure;
  if (auto* block = static_cast<char*>(std::malloc(kHeader + size))) {
    *reinterpret_cast<std::size_t*>(block) = size;
    g_bytes_held += size;
    return block + kHeader;
  }
  throw std::bad_alloc();
}

void Free(void* user) {
  if (!user) return;
  char* block = static_cast<char*>(user) - kHeader;
  g_bytes_held -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }

namespace pallwick {
namespace {

Text Numbered(const char16_t* stem, std::size_t n) {
  const std::string digits = std::to_string(n);
  return Text(stem) + Text(digits.begin(), digits.end());
}

struct Change {
  const char* name;
  std::function<void(KeyedCollection&)> prepare;  // brings the collection to the edge the change crosses
  std::function<Status(KeyedCollection&)> change;
  std::vector<Text> keys;                          // keys the collection must still answer
};

void PrintTo(const Change& c, std::ostream* out) { *out << c.name; }

struct Snapshot {
  std::vector<Value> values;
  std::vector<std::optional<Value>> by_key;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const KeyedCollection& list, const std::vector<Text>& keys) {
  Snapshot snapshot;
  for (std::int32_t i = 1; i <= list.Size(); ++i) snapshot.values.push_back(list.Get(i).value());
  for (const Text& key : keys) {
    Outcome<Value> found = list.Get(key);
    snapshot.by_key.push_back(found ? std::optional<Value>(found.value()) : std::nullopt);
  }
  return snapshot;
}

class RunningOutOfMemory : public ::testing::TestWithParam<Change> {};

TEST_P(RunningOutOfMemory, LeavesTheCollectionAsItWasAndWorking) {
  const Change& c = GetParam();
  int failed = 0;
  for (long allocations = 0;; ++allocations) {
    KeyedCollection list;
    c.prepare(list);
    const Snapshot before = Take(list, c.keys);
    bool ran_out = false;
    g_allocations_until_failure = allocations;
    try {
      ASSERT_TRUE(c.change(list).ok());
    } catch (const std::bad_alloc&) {
      ran_out = true;
    }
    g_allocations_until_failure = -1;
    if (!ran_out) break;
    ++failed;
    ASSERT_EQ(Take(list, c.keys), before) << "allocation " << allocations;
    // Still whole: the change made afresh succeeds, and so do more of its kind.
    ASSERT_TRUE(c.change(list).ok()) << "allocation " << allocations;
    ASSERT_TRUE(list.AddListedPath(u"C:\\after", u"x").ok());
    ASSERT_EQ(list.Get(list.Size()).value(), Value(u"C:\\after\\x"));
  }
  EXPECT_GT(failed, 0) << "the change allocates nothing that could fail";
}

void Listed(KeyedCollection& list, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) ASSERT_TRUE(list.AddListedPath(u"C:\\dir", Numbered(u"name", i)).ok());
}
void Keyed(KeyedCollection& list, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) ASSERT_TRUE(list.Add(Value(Numbered(u"v", i)), Numbered(u"k", i)).ok());
}
// Paths keyed by themselves, as the walk adds them: C:\walk\d0, C:\walk\d0\d1, ...
void Walked(KeyedCollection& list, std::size_t count) {
  Text path = u"C:\\walk";
  for (std::size_t i = 0; i < count; ++i) {
    path += u"\\" + Numbered(u"d", i);
    ASSERT_TRUE(list.AddPathKeyedByItself(path).ok());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RunningOutOfMemory,
    ::testing::Values(
        // 256 paths fill a block and many chunks of names; the next path needs a block, a chunk and a directory.
        Change{"ListedPathInANewBlockChunkAndDirectory", [](KeyedCollection& l) { Listed(l, 256); },
               [](KeyedCollection& l) { return l.AddListedPath(u"D:\\other", Text(200, u'n')); }, {}},
        Change{"FirstListedPath", [](KeyedCollection&) {},
               [](KeyedCollection& l) { return l.AddListedPath(u"C:\\dir", u"first"); }, {}},
        // Eight keys fill the smallest key table.
        Change{"KeyedAddThatGrowsTheKeyTable",
               [](KeyedCollection& l) {
                 Keyed(l, 8);
                 Listed(l, 248);
               },
               [](KeyedCollection& l) { return l.Add(Value(u"new"), Text(u"NEW")); }, {u"k0", u"k7", u"new"}},
        // One block of 511: the next insert inside it splits it in two.
        Change{"InsertThatSplitsABlock",
               [](KeyedCollection& l) {
                 Keyed(l, 100);
                 Listed(l, 156);
                 for (std::size_t i = 0; i < 255; ++i)
                   ASSERT_TRUE(l.Insert(Value(Numbered(u"i", i)), std::nullopt, 1, std::nullopt).ok());
               },
               [](KeyedCollection& l) { return l.Insert(Value(u"split"), Text(u"S"), 200, std::nullopt); },
               {u"k0", u"k99", u"s"}},
        // A key's slot is reused; the element table and its free list are full.
        Change{"AddAfterARemoval",
               [](KeyedCollection& l) {
                 Keyed(l, 4);
                 ASSERT_TRUE(l.Remove(2).ok());
               },
               [](KeyedCollection& l) { return l.Add(Value(std::int32_t{9}), Text(u"k1")); }, {u"k0", u"k1", u"k3"}},
        Change{"FirstPathKeyedByItself", [](KeyedCollection&) {},
               [](KeyedCollection& l) { return l.AddPathKeyedByItself(u"C:\\dir\\first"); }, {u"c:\\DIR\\FIRST"}},
        // Eight keys fill the smallest key table and 256 slots a block; the path's directory is new and
        // its name needs a chunk of its own.
        Change{"PathKeyedByItselfInANewBlockChunkDirectoryAndKeyTable",
               [](KeyedCollection& l) {
                 Walked(l, 8);
                 Listed(l, 248);
               },
               [](KeyedCollection& l) { return l.AddPathKeyedByItself(u"D:\\other\\" + Text(200, u'n')); },
               {u"c:\\walk\\d0", u"C:\\WALK\\D0\\D1\\D2\\D3\\D4\\D5\\D6\\D7", u"d:\\other\\" + Text(200, u'N')}},
        // A keyed path's number and its key's slot are reused, beside a client's keys.
        Change{"PathKeyedByItselfAfterARemoval",
               [](KeyedCollection& l) {
                 Walked(l, 4);
                 Keyed(l, 4);
                 ASSERT_TRUE(l.Erase(Text(u"C:\\walk\\d0\\d1")).ok());
               },
               [](KeyedCollection& l) { return l.AddPathKeyedByItself(u"C:\\Walk\\D0\\D1"); },
               {u"c:\\walk\\d0", u"c:\\walk\\d0\\d1", u"C:\\walk\\d0\\d1\\d2", u"k3"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Removing never needs memory: a key table that would shrink keeps its size when it cannot.
TEST(RunningOutOfMemoryWhileRemoving, NothingFails) {
  KeyedCollection list;
  Keyed(list, 300);
  Walked(list, 300);
  Listed(list, 300);
  g_allocations_until_failure = 0;
  for (int i = 0; i < 599; ++i) EXPECT_TRUE(list.Remove(1).ok());
  g_allocations_until_failure = -1;
  const Value last_walked = list.Get(1).value();
  EXPECT_EQ(list.Get(*last_walked.AsText()).value(), last_walked) << "the path keyed by itself left is found by its key";
  EXPECT_EQ(list.Size(), 301);
}

// Nor does emptying a list to nothing, which gives its tables back.
TEST(RunningOutOfMemoryWhileRemoving, EmptyingToNothingFailsNothingEither) {
  KeyedCollection list;
  Keyed(list, 300);
  Walked(list, 30);
  Listed(list, 300);
  g_allocations_until_failure = 0;
  while (list.Size() > 0) EXPECT_TRUE(list.Remove(1).ok());
  g_allocations_until_failure = -1;
  EXPECT_TRUE(list.Add(Value(u"again"), Text(u"k0")).ok());
  EXPECT_TRUE(list.AddPathKeyedByItself(u"C:\\walk\\d0").ok());
  EXPECT_EQ(list.Size(), 2);
}

// An emptied list gives back everything its entries took: blocks, names, directories, the key table
// and the tree over the blocks. Emptied from the middle outwards, as a filter leaves a list.
TEST(EmptiedByRemovals, GivesItsStorageBack) {
  const std::size_t before = g_bytes_held;
  KeyedCollection list;
  const std::size_t fresh = g_bytes_held - before;
  Keyed(list, 3000);
  Walked(list, 100);
  Listed(list, 3000);
  ASSERT_GT(g_bytes_held - before, fresh + 100000);
  while (list.Size() > 0) ASSERT_TRUE(list.Remove(list.Size() / 2 + 1).ok());
  EXPECT_EQ(g_bytes_held - before, fresh) << "as a fresh list";
}

// A list filtered down to a few keyed entries gives back most of what it held: the key table
// shrinks with its keys, though the numbers its entries took are kept for reuse.
TEST(FilteredByRemovals, GivesBackMostOfItsStorage) {
  const std::size_t before = g_bytes_held;
  KeyedCollection list;
  Keyed(list, 3000);
  const std::size_t largest = g_bytes_held - before;
  while (list.Size() > 10) ASSERT_TRUE(list.Remove(list.Size() / 2 + 1).ok());
  EXPECT_LT(g_bytes_held - before, largest / 4);
  EXPECT_EQ(list.Get(Text(u"K2999")).value(), Value(u"v2999")) << "the keys left are still found";
}

// A list kept at one size by removals and additions, as a queue is, holds steady memory: a removed
// entry's number is taken by a later one.
TEST(KeptAtOneSize, HoldsSteadyMemory) {
  KeyedCollection list;
  Keyed(list, 100);
  auto churn = [&list, serial = std::size_t{0}]() mutable {
    for (std::size_t i = 0; i < 20 * 256; ++i, ++serial) {  // whole blocks' worth
      ASSERT_TRUE(list.Remove(1).ok());
      ASSERT_TRUE(list.Add(Value(u"v"), Numbered(u"churn", serial)).ok());
    }
  };
  churn();
  const std::size_t steady = g_bytes_held;
  for (int round = 0; round < 3; ++round) churn();
  EXPECT_LE(g_bytes_held, steady + 4096);
  EXPECT_EQ(list.Size(), 100);
}

}  // namespace
}  // namespace pallwick

// The platform's thread pool as the read-ahead's workers, and walks reading ahead on it over real
// trees.

#include <gtest/gtest.h>

#include <atomic>

#include "component/tricks.h"
#include "listing/directory_list.h"
#include "listing/recursive_file_listing.h"
#include "platform/win32/thread_pool.h"
#include "platform/win32/win32_reader.h"
#include "support/plain_objects.h"
#include "support/temp_tree.h"
#include "support/value_printer.h"

namespace pallwick::win32::testing {
namespace {

TEST(ThreadPoolTest, RunsWorkOnItsOwnThreadsAtTheSameTime) {
  constexpr int kWorks = 4;
  ThreadPool pool;
  std::unique_ptr<Monitor> monitor = pool.NewMonitor();
  int arrived = 0;
  std::atomic<int> on_caller{0};
  const DWORD caller = GetCurrentThreadId();
  for (int i = 0; i < kWorks; ++i) {
    ASSERT_TRUE(pool.Run([&] {
      if (GetCurrentThreadId() == caller) ++on_caller;
      MonitorLock held = monitor->Lock();
      ++arrived;
      monitor->WakeAll();
      // Each waits for all the others: only works running side by side get past this.
      while (arrived < kWorks) monitor->Wait(held);
    }));
  }
  {
    MonitorLock held = monitor->Lock();
    while (arrived < kWorks) monitor->Wait(held);
  }
  pool.Close(true);
  EXPECT_EQ(on_caller, 0);
}

TEST(ThreadPoolTest, CloseWaitsForTheWorkHandedOverAndTheNextRunOpensThePoolAgain) {
  ThreadPool pool;
  std::atomic<int> finished{0};
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(pool.Run([&] {
      Sleep(50);  // long enough that a Close that did not wait would return first
      ++finished;
    }));
  pool.Close(true);
  EXPECT_EQ(finished, 3);
  ASSERT_TRUE(pool.Run([&] { ++finished; }));
  pool.Close(true);
  EXPECT_EQ(finished, 4);
  pool.Close(true);  // closing a closed pool does nothing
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

Listed ListTree(const Text& root, WorkerThreads* workers) {
  Win32Reader reader;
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
  const Listed sequential = ListTree(tree.Path(), nullptr);
  const Listed ahead = ListTree(tree.Path(), &pool);
  pool.Close(true);
  EXPECT_EQ(ahead.dirs, sequential.dirs);
  EXPECT_EQ(ahead.files, sequential.files);
  EXPECT_EQ(ahead.events, sequential.events);
  EXPECT_EQ(sequential.dirs.size(), 7u);
  EXPECT_EQ(sequential.files.size(), 4u);
}

}  // namespace
}  // namespace pallwick::win32::testing

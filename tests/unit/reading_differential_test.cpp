// Random trees, failures, listings that break off, event handlers that list or change the tree and
// client collections: every recursive listing gives the same results, events and error properties
// with listings read ahead on worker threads as without.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "component/base/failures.h"
#include "listing/directory_list.h"
#include "listing/recursive_file_listing.h"
#include "reading_ahead_support.h"
#include "test_rig.h"

namespace pallwick::testing {

bool operator==(const CountingEvents::Seen& a, const CountingEvents::Seen& b) {
  return a.number == b.number && a.description == b.description && a.source == b.source;
}

namespace {

using Service = RecordingReader::Service;

// A client's collection: each addition runs the client's code, which here changes the tree.
class ChangingCollection final : public Collection {
 public:
  std::function<void()> on_add;
  Status Add(Value item, const std::optional<Text>& key) override {
    if (on_add) on_add();
    return inner_.Add(std::move(item), key);
  }
  Outcome<Value> Item(std::int32_t position) override { return inner_.Item(position); }
  Outcome<std::int32_t> Count() override { return inner_.Count(); }
  Status Remove(std::int32_t position) override { return inner_.Remove(position); }
  bool RunsClientCode() const override { return true; }

 private:
  KeyedCollection inner_;
};

// One Tricks object over the in-memory tree, with or without workers to read ahead on.
struct Subject {
  explicit Subject(WorkerThreads* workers) : files(serial, workers, {4, 6, 40, 0, 4}) { events.tricks = &tricks; }
  MemoryReader tree;
  RecordingReader log{tree};
  SerialisedReader serial{log};
  FileSystem files;
  PlainObjects objects;
  CountingEvents events;
  Tricks tricks{files, objects, events};
  std::shared_ptr<ChangingCollection> client_list;
};

// What a script can observe after the call.
struct Observed {
  std::vector<Text> dir_list, file_list, sub_dir_list;
  std::vector<CountingEvents::Seen> events;
  std::int16_t error_num;
  Text error_desc, error_src, path_after;
};

Text Name(std::mt19937& random) {
  static const char16_t* const kNames[] = {u"a", u"b", u"data", u"Logs", u"x.txt", u"a1", u"zz", u"report"};
  Text name = kNames[random() % 8];
  name += static_cast<char16_t>(u'0' + random() % 10);
  return name;
}

// Builds the same tree, failures and handlers into `subject` for the same scenario number.
class Scenario {
 public:
  explicit Scenario(unsigned number) : number_(number) {}

  Observed Run(Subject& subject) {
    std::mt19937 random(number_);
    subject.tree.RecordFacts(random() % 5 != 0);
    std::vector<Text> dirs{u"C:\\t"};
    subject.tree.AddDirectory(u"C:\\t");
    Grow(subject, random, u"C:\\t", 0, dirs);
    for (int i = static_cast<int>(random() % 4); i > 0; --i) Inject(subject, random, dirs);

    const unsigned operation = random() % 3;
    const unsigned handler = random() % 4;
    const bool client_collection = random() % 3 == 0;
    const Text changed = dirs[random() % dirs.size()] + u"\\new" + Name(random);
    const Text nested = dirs[random() % dirs.size()];
    const Value filter = std::vector<const char16_t*>{u"*.*", u"*", u"*.txt", u"a*"}[random() % 4];

    int depth = 0;
    subject.events.handler = [&, handler] {
      if (depth > 0) return;
      ++depth;
      if (handler == 1) subject.serial.Between([&] { subject.tree.AddDirectory(changed); });
      if (handler == 2) {
        Value path = nested;
        DirScanRecursive(subject.tricks, path);
      }
      if (handler == 3) {
        Value path = nested;
        FileScanRecursive(subject.tricks, path, u"*.*");
      }
      --depth;
    };
    if (client_collection) {
      subject.client_list = std::make_shared<ChangingCollection>();
      subject.client_list->on_add = [&] { subject.serial.Between([&] { subject.tree.AddFile(changed + u".txt"); }); };
      if (operation == 0)
        subject.tricks.SetDirList(subject.client_list);
      else
        subject.tricks.SetFileList(subject.client_list);
    }

    Value path = Text(u"C:\\t");
    if (operation == 0)
      DirScanRecursive(subject.tricks, path);
    else
      FileScanRecursive(subject.tricks, path, filter);
    EXPECT_FALSE(subject.files.ReadingAhead());

    Observed seen;
    seen.dir_list = Rig::Texts(*subject.tricks.DirList());
    seen.file_list = Rig::Texts(*subject.tricks.FileList());
    seen.sub_dir_list = Rig::Texts(*subject.tricks.SubDirList());
    seen.events = subject.events.seen;
    seen.error_num = subject.tricks.error_num;
    seen.error_desc = subject.tricks.error_desc;
    seen.error_src = subject.tricks.error_src;
    seen.path_after = *path.AsText();
    return seen;
  }

 private:
  void Grow(Subject& subject, std::mt19937& random, const Text& dir, int depth, std::vector<Text>& dirs) {
    for (int i = static_cast<int>(random() % 4); i > 0; --i) subject.tree.AddFile(dir + u"\\" + Name(random) + u".txt");
    if (depth == 4) return;
    for (int i = static_cast<int>(random() % 4); i > 0; --i) {
      const Text child = dir + u"\\" + Name(random);
      static const std::uint32_t kAttributes[] = {16, 16, 16, 48, 17, 18};
      subject.tree.AddDirectory(child, kAttributes[random() % 6]);
      dirs.push_back(child);
      Grow(subject, random, child, depth + 1, dirs);
    }
  }

  void Inject(Subject& subject, std::mt19937& random, const std::vector<Text>& dirs) {
    const Text dir = dirs[random() % dirs.size()];
    // Now and then a number past ErrorNum's range, which escapes and ends a level or the call.
    const std::int32_t number = random() % 6 == 0 ? 40000 : static_cast<std::int32_t>(70 + random() % 3);
    const ErrorRecord failure = Failure(number, u"injected " + dir);
    switch (random() % 3) {
      case 0:
        subject.log.InjectFailure(Service::ReadListing, dir + u"\\", failure);
        return;
      case 1:
        subject.log.InjectBreak(dir + u"\\", random() % 4, failure);
        return;
      default:
        subject.log.InjectFailure(Service::ReadAttributes, dir, failure);
        return;
    }
  }

  unsigned number_;
};

// Real threads, and workers that always finish reading ahead before the walk goes on (the most that
// can be stale when the stage fails to drop its reads).
class ReadingAheadDifferential : public ::testing::TestWithParam<bool> {};

TEST_P(ReadingAheadDifferential, EveryRandomListingIsTheSameWithAndWithoutReadingAhead) {
  TestThreads threads;
  EagerWorkers eager;
  WorkerThreads& workers = GetParam() ? static_cast<WorkerThreads&>(eager) : threads;
  for (unsigned number = 1; number <= 400; ++number) {
    SCOPED_TRACE(number);
    Scenario scenario(number);
    Subject alone(nullptr), ahead(&workers);
    const Observed expected = scenario.Run(alone);
    const Observed actual = scenario.Run(ahead);
    EXPECT_EQ(actual.dir_list, expected.dir_list);
    EXPECT_EQ(actual.file_list, expected.file_list);
    EXPECT_EQ(actual.sub_dir_list, expected.sub_dir_list);
    EXPECT_EQ(actual.events, expected.events);
    EXPECT_EQ(actual.error_num, expected.error_num);
    EXPECT_EQ(actual.error_desc, expected.error_desc);
    EXPECT_EQ(actual.error_src, expected.error_src);
    EXPECT_EQ(actual.path_after, expected.path_after);
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Workers, ReadingAheadDifferential, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Eager" : "Threads"; });

}  // namespace
}  // namespace pallwick::testing

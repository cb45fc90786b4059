// Memory running out while listings are read ahead: nothing escapes a worker, the stage stays whole
// wherever an allocation fails, a listing whose read ran out of memory on a worker fails the walk's
// listing as a read of its own would have, and a shortage while the stage plans on the walk's thread
// only ends reading ahead.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "component/base/failures.h"
#include "component/files/read_ahead.h"
#include "listing/directory_list.h"
#include "listing/recursive_file_listing.h"
#include "reading_ahead_support.h"
#include "reading_failing_allocations.h"
#include "test_rig.h"

namespace pallwick::testing {
namespace {

const Text kDirs[] = {u"C:\\r\\a", u"C:\\r\\a\\b", u"C:\\r\\c", u"C:\\r\\c\\d", u"C:\\r\\e"};

void Build(MemoryReader& tree) {
  tree.RecordFacts(true);
  for (const Text& dir : kDirs) {
    tree.AddDirectory(dir);
    tree.AddFile(dir + u"\\f.txt");
  }
}

TEST(ReadingAheadFailures, AnAllocationFailingAnywhereLeavesEveryPlannedListingTakeable) {
  for (std::size_t succeeding = 0;; ++succeeding) {
    SCOPED_TRACE(succeeding);
    MemoryReader tree;
    Build(tree);
    EagerWorkers workers;
    ReadAhead ahead(tree, workers, {8, 64, 1000, 0}, ShortNames::kLeftOut);
    const Outcome<Listing> root = tree.ReadListing(u"C:\\r\\", mask::kFilesAndDirectories, ShortNames::kLeftOut);
    bool ran_short = false;
    {
      // The workers run inside Learn, as soon as it lets go of the stage's lock.
      FailingAllocations failing(succeeding);
      try {
        ahead.Learn(root, mask::kFilesAndDirectories);
      } catch (const std::bad_alloc&) {
      }
      ran_short = failing.Failed();
    }
    std::size_t read_ahead = 0;
    for (const Text& dir : kDirs) {
      std::optional<Outcome<Listing>> taken = ahead.Take(dir + u"\\", mask::kFilesAndDirectories);
      if (!taken) continue;  // left to the walk
      if (*taken) {
        EXPECT_EQ(taken->value().directory, dir + u"\\");
        ++read_ahead;
      } else {
        EXPECT_EQ(taken->error(), Failure(failure::kOutOfMemory));
      }
    }
    EXPECT_EQ(ahead.Held().directories, 0u);
    if (!ran_short) {  // every allocation succeeded: all was read ahead
      EXPECT_EQ(read_ahead, std::size(kDirs));
      return;
    }
    if (HasFailure()) return;
  }
}

// The names of a listing, as the walk would see them.
std::vector<Text> NamesOf(const Outcome<Listing>& read) {
  std::vector<Text> names{read ? read.value().directory : Text(u"failed")};
  if (read)
    for (const ListedEntry& entry : read.value().entries) names.push_back(entry.name);
  return names;
}

TEST(ReadingAheadFailures, AShortageWhileTheStagePlansOnTheWalksThreadEndsReadingAheadAndTheWalkReadsAlone) {
  const Text kFilePasses[] = {u"C:\\r\\a\\*.txt", u"C:\\r\\c\\*.txt", u"C:\\r\\e\\*.txt"};
  const std::vector<Text> file_passes(std::begin(kFilePasses), std::end(kFilePasses));
  // Each step of the stage's on the walk's thread in turn runs out of memory, at each of its
  // allocations in turn; the workers' reads do not.
  std::size_t steps = 0;
  for (std::size_t short_step = 0; short_step <= steps; ++short_step) {
    for (std::size_t succeeding = 0;; ++succeeding) {
      SCOPED_TRACE(::testing::Message() << "step " << short_step << ", allocations " << succeeding);
      MemoryReader tree;
      Build(tree);
      HeldWorkers workers;
      // A window of two: each listing taken has a reader handed over for the next.
      ReadAhead ahead(tree, workers, {8, 2, 1000, 0}, ShortNames::kLeftOut);
      steps = 0;
      bool ran_short = false;  // nothing is held or read ahead from then on
      auto step = [&](const std::function<void()>& stage_step) {
        bool thrown = false;
        {
          std::optional<FailingAllocations> failing;
          if (steps++ == short_step) failing.emplace(succeeding);
          try {
            stage_step();
          } catch (const std::bad_alloc&) {
            thrown = true;
          }
          ran_short = ran_short || (failing && failing->Failed());
        }
        EXPECT_FALSE(thrown) << "the stage's shortage left it";
        workers.RunAll();
        if (ran_short) {
          EXPECT_EQ(ahead.Held().directories, 0u);
        }
      };
      // A listing as FileSystem::Read gets it: from the stage, or read and learnt.
      auto list = [&](const Text& pattern, std::uint16_t mask) {
        std::optional<Outcome<Listing>> taken;
        const bool ran_short_before = ran_short;
        step([&] { taken = ahead.Take(pattern, mask); });
        EXPECT_FALSE(ran_short_before && taken) << "read ahead after a shortage";
        if (taken) return std::move(*taken);
        Outcome<Listing> read = tree.ReadListing(pattern, mask, ShortNames::kLeftOut);
        step([&] { ahead.Learn(read, mask); });
        return read;
      };
      // The walk, depth first, and then its file passes as a plan of their own.
      std::function<void(const Text&)> walk = [&](const Text& pattern) {
        const Outcome<Listing> read = list(pattern, mask::kFilesAndDirectories);
        EXPECT_EQ(NamesOf(read), NamesOf(tree.ReadListing(pattern, mask::kFilesAndDirectories, ShortNames::kLeftOut)));
        if (read)
          for (const Text& sub : PlainSubDirectories(read.value(), mask::kFilesAndDirectories)) walk(sub);
      };
      walk(u"C:\\r\\");
      step([&] { ahead.Plan(file_passes, mask::kFiles); });
      for (const Text& pattern : kFilePasses)
        EXPECT_EQ(NamesOf(list(pattern, mask::kFiles)), NamesOf(tree.ReadListing(pattern, mask::kFiles, ShortNames::kLeftOut)));
      EXPECT_EQ(ahead.Held().directories, 0u);
      if (HasFailure()) return;
      if (!ran_short) break;  // the step ran through: on to the next
    }
  }
}

// One Tricks object over the tree, with workers that read ahead as far as they may and a reader that
// runs out of memory listing C:\r\c (or one that does not), or without either.
struct Subject {
  explicit Subject(WorkerThreads* workers, bool reader_runs_out = true)
      : files(workers && reader_runs_out ? static_cast<DirectoryReader&>(throwing) : log, workers, {4, 6, 40, 0}) {
    Build(tree);
    events.tricks = &tricks;
  }
  MemoryReader tree;
  RecordingReader log{tree};
  ThrowingReader throwing{log, u"C:\\r\\c\\", [] { throw std::bad_alloc(); }};
  FileSystem files;
  PlainObjects objects;
  CountingEvents events;
  Tricks tricks{files, objects, events};

  // The error properties at each event.
  std::vector<ErrorRecord> Events() const {
    std::vector<ErrorRecord> seen;
    for (const CountingEvents::Seen& event : events.seen) seen.push_back({event.number, event.description, event.source});
    return seen;
  }
};

TEST(ReadingAheadFailures, AWorkersReadOutOfMemoryFailsThatListingAsTheWalksOwnReadFailingSoWould) {
  for (const bool files : {false, true}) {
    SCOPED_TRACE(files ? "FileScanRecursive" : "DirScanRecursive");
    auto scan = [files](Subject& subject) {
      Value path = Text(u"C:\\r");
      if (files)
        FileScanRecursive(subject.tricks, path, u"*.txt");
      else
        DirScanRecursive(subject.tricks, path);
    };
    EagerWorkers workers;
    Subject ahead(&workers), alone(nullptr);
    // Without workers the walk reads the directory itself: the reader's failure stands in for the
    // exception, which would end the call.
    alone.log.InjectFailure(RecordingReader::Service::ReadListing, u"C:\\r\\c\\", Failure(failure::kOutOfMemory));
    scan(ahead);
    scan(alone);
    EXPECT_EQ(Rig::Texts(*ahead.tricks.DirList()), Rig::Texts(*alone.tricks.DirList()));
    EXPECT_EQ(Rig::Texts(*ahead.tricks.FileList()), Rig::Texts(*alone.tricks.FileList()));
    EXPECT_EQ(ahead.Events(), alone.Events());
    EXPECT_EQ(ahead.tricks.error_num, failure::kOutOfMemory);
    EXPECT_EQ(ahead.tricks.error_desc, alone.tricks.error_desc);
  }
}

TEST(ReadingAheadFailures, ACallWhoseStageRunsOutOfMemoryPlanningListsWhatItListsWithoutTheStage) {
  for (const bool files : {false, true}) {
    SCOPED_TRACE(files ? "FileScanRecursive" : "DirScanRecursive");
    TestThreads threads;
    Subject ahead(&threads, false), alone(nullptr);
    // What the walk enters of each listing it read itself is planned on its own thread, and runs out
    // of memory there; the workers plan as usual.
    const std::thread::id walker = std::this_thread::get_id();
    ahead.files.StartReadingAhead({[walker](const Listing& listing, std::uint16_t mask) {
      if (std::this_thread::get_id() != walker) return PlainSubDirectories(listing, mask);
      FailingAllocations failing(0);
      return PlainSubDirectories(listing, mask);
    }});
    for (Subject* subject : {&ahead, &alone}) {
      Value path = Text(u"C:\\r");
      EXPECT_NO_THROW(files ? FileScanRecursive(subject->tricks, path, u"*.txt") : DirScanRecursive(subject->tricks, path));
    }
    EXPECT_FALSE(ahead.files.ReadingAhead());
    EXPECT_EQ(Rig::Texts(*ahead.tricks.DirList()), Rig::Texts(*alone.tricks.DirList()));
    EXPECT_EQ(Rig::Texts(*ahead.tricks.FileList()), Rig::Texts(*alone.tricks.FileList()));
    EXPECT_EQ(ahead.Events(), alone.Events());
    EXPECT_EQ(ahead.tricks.error_num, alone.tricks.error_num);
    EXPECT_EQ(ahead.tricks.error_desc, alone.tricks.error_desc);
  }
}

}  // namespace
}  // namespace pallwick::testing

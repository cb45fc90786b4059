// Memory running out while listings are read ahead: nothing escapes a worker, the stage stays whole
// wherever an allocation fails, and a listing whose read ran out of memory on a worker fails the
// walk's listing as a read of its own would have.

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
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
    bool learnt = false;
    {
      // The workers run inside Learn, as soon as it lets go of the stage's lock.
      FailingAllocations failing(succeeding);
      try {
        ahead.Learn(root, mask::kFilesAndDirectories);
        learnt = true;
      } catch (const std::bad_alloc&) {
      }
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
    if (HasFailure() || (learnt && read_ahead == std::size(kDirs))) return;
  }
}

// One Tricks object over the tree, with workers that read ahead as far as they may and a reader that
// runs out of memory listing C:\r\c, or without either.
struct Subject {
  explicit Subject(WorkerThreads* workers)
      : files(workers ? static_cast<DirectoryReader&>(throwing) : log, workers, {4, 6, 40, 0}) {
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

}  // namespace
}  // namespace pallwick::testing

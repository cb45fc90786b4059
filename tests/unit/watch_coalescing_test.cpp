// Notices for one entry within the settle time are one change, and a change is handed out once, when
// its entry has settled and can be read, in the order the entries became ready.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "watch_support.h"

namespace pallwick::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(WatchCoalescing, WhatHappenedToAnEntryWithinTheSettleTimeIsOneChange) {
  struct Case {
    const char* what;
    std::function<void(WatchRig&)> before;  // the tree the watch starts on, besides C:\t itself
    std::function<void(WatchRig&)> during;  // over less than a second
    std::vector<std::string> handed_out;
  };
  const std::vector<Case> cases = {
      {"created then written many times", [](WatchRig&) {},
       [](WatchRig& rig) {
         for (int size = 0; size < 5; ++size) {
           if (size > 0) rig.After(200);
           rig.Write(u"new.csv", size * 100, 1);
         }
       },
       {"added new.csv"}},
      {"created and removed before it settled", [](WatchRig&) {},
       [](WatchRig& rig) {
         rig.Write(u"brief.tmp", 10, 1);
         rig.After(300);
         rig.Remove(u"brief.tmp");
       },
       {}},
      {"renamed twice", [](WatchRig& rig) { rig.Write(u"first.txt", 5, 7, false); },
       [](WatchRig& rig) {
         rig.Rename(u"first.txt", u"second.txt");
         rig.After(300);
         rig.Rename(u"second.txt", u"last.txt");
       },
       {"moved last.txt <- first.txt"}},
      {"an existing file written several times", [](WatchRig& rig) { rig.Write(u"log.txt", 5, 7, false); },
       [](WatchRig& rig) {
         for (int size = 6; size < 9; ++size) {
           rig.After(200);
           rig.Write(u"log.txt", size, 7);
         }
       },
       {"modified log.txt"}},
      {"an existing file removed", [](WatchRig& rig) { rig.Write(u"old.txt", 5, 7, false); },
       [](WatchRig& rig) { rig.Remove(u"old.txt"); }, {"removed old.txt"}},
      {"an existing file removed and made again the same", [](WatchRig& rig) { rig.Write(u"same.txt", 5, 7, false); },
       [](WatchRig& rig) {
         const Date modified = rig.memory.ReadModified(u"C:\\t\\same.txt").value();
         rig.Remove(u"same.txt");
         rig.After(300);
         rig.memory.AddFile(u"C:\\t\\same.txt", 5, attribute::kArchive, modified);
         rig.Notice(u"same.txt");
       },
       {}},
      {"a notice with nothing changed", [](WatchRig& rig) { rig.Write(u"quiet.txt", 5, 7, false); },
       [](WatchRig& rig) { rig.Notice(u"quiet.txt"); }, {}},
  };
  for (const Case& c : cases) {
    WatchRig rig;
    c.before(rig);
    rig.Start();
    c.during(rig);
    EXPECT_THAT(rig.After(900), IsEmpty()) << c.what << ": nothing before the last notice settled";
    EXPECT_EQ(rig.After(3000), c.handed_out) << c.what;
    EXPECT_THAT(rig.After(3000), IsEmpty()) << c.what << ": each change once";
  }
}

TEST(WatchCoalescing, AFileIsHandedOutOnceAfterItsLastWriteHowSlowlyItIsWritten) {
  WatchRig rig;
  rig.Start();
  // Written over 5 s, a piece every 400 ms, within the settle time of each other.
  std::vector<std::string> early;
  for (int piece = 1; piece <= 12; ++piece) {
    if (piece > 1)
      for (std::string& change : rig.After(400)) early.push_back(change);
    rig.Write(u"slow.bin", piece * 1000, 1);
  }
  EXPECT_THAT(early, IsEmpty());
  const std::uint64_t last_write = rig.clock.now_ms;
  std::vector<std::string> handed_out;
  std::uint64_t handed_at = 0;
  while (handed_out.empty() && rig.clock.now_ms < last_write + 5000) {
    rig.clock.now_ms += 50;
    handed_out = rig.After(0);
    handed_at = rig.clock.now_ms;
  }
  EXPECT_THAT(handed_out, ElementsAre("added slow.bin"));
  EXPECT_GE(handed_at, last_write + 1000) << "only once its last write settled";
  const std::vector<changes::Change> none = rig.watcher->Take();
  EXPECT_THAT(none, IsEmpty());
}

TEST(WatchCoalescing, AFileItsWriterHoldsWithoutSharingWaitsHoweverLong) {
  WatchRig rig;
  rig.Start();
  rig.Write(u"held.dat", 10, 1);
  rig.opens.held.insert(u"C:\\t\\held.dat");
  EXPECT_THAT(rig.After(30000, 500), IsEmpty());
  EXPECT_EQ(rig.watcher->Pending(), 0u);
  rig.opens.held.clear();
  EXPECT_THAT(rig.After(1500), ElementsAre("added held.dat"));
}

TEST(WatchCoalescing, AFileWhoseFactsStillChangeWithoutNoticesWaitsUntilTheyHold) {
  WatchRig rig;
  rig.Start();
  rig.Write(u"grows.dat", 10, 1);
  rig.After(900);
  // Written on without another notice (a network file system may give none).
  for (int size = 20; size <= 60; size += 10) {
    rig.Write(u"grows.dat", size, 1, false);
    EXPECT_THAT(rig.After(1000), IsEmpty()) << size;
  }
  EXPECT_THAT(rig.After(2500), ElementsAre("added grows.dat"));
  EXPECT_EQ(rig.memory.LengthOf(u"C:\\t\\grows.dat"), 60);
}

TEST(WatchCoalescing, ChangesComeInTheOrderTheirEntriesBecameReady) {
  WatchRig rig;
  rig.Start();
  rig.Write(u"b.txt", 1, 1);
  rig.After(300);
  rig.Write(u"a.txt", 1, 2);
  rig.Write(u"c.txt", 1, 3);
  rig.opens.held.insert(u"C:\\t\\c.txt");
  rig.After(300);
  rig.Write(u"d.txt", 1, 4);
  std::vector<std::string> handed_out = rig.After(3000);
  rig.opens.held.clear();
  for (std::string& change : rig.After(3000)) handed_out.push_back(change);
  EXPECT_THAT(handed_out, ElementsAre("added b.txt", "added a.txt", "added d.txt", "added c.txt"));
}

TEST(WatchCoalescing, PendingCountsWhatIsReadyAndNotHandedOut) {
  WatchRig rig;
  rig.Start();
  rig.Write(u"one.txt", 1, 1);
  rig.Write(u"two.txt", 1, 2);
  rig.After(0);
  rig.clock.now_ms += 1500;
  rig.watcher->Advance();
  EXPECT_EQ(rig.watcher->Pending(), 2u);
  EXPECT_EQ(rig.watcher->Take(1).size(), 1u);
  EXPECT_EQ(rig.watcher->Pending(), 1u);
  EXPECT_EQ(rig.watcher->Take().size(), 1u);
  EXPECT_EQ(rig.watcher->Pending(), 0u);
}

TEST(WatchCoalescing, TheSettingsChooseWhatIsWatched) {
  struct Case {
    const char* what;
    std::function<void(watch::WatchSettings&)> set;
    std::vector<std::string> handed_out;
  };
  const std::vector<Case> cases = {
      {"files", [](watch::WatchSettings&) {}, {"added in.csv", "added notes.txt"}},
      {"a filter", [](watch::WatchSettings& s) { s.walk.filter = {u"*.csv"}; }, {"added in.csv"}},
      {"directories", [](watch::WatchSettings& s) { s.walk.kind = scan::kind::kDirectories; }, {"added Box"}},
      {"hidden entries too", [](watch::WatchSettings& s) { s.walk.include_hidden = true; },
       {"added in.csv", "added notes.txt", "added secret.txt"}},
  };
  for (const Case& c : cases) {
    WatchRig rig;
    watch::WatchSettings settings = WatchRig::Settings();
    c.set(settings);
    rig.Start(settings);
    rig.Write(u"in.csv", 1, 1);
    rig.Write(u"notes.txt", 1, 2);
    rig.memory.AddFile(u"C:\\t\\secret.txt", 1, attribute::kHidden);
    rig.Notice(u"secret.txt");
    rig.memory.AddDirectory(u"C:\\t\\Box");
    rig.Notice(u"Box");
    EXPECT_EQ(rig.After(2000), c.handed_out) << c.what;
  }
}

}  // namespace
}  // namespace pallwick::testing

// What notices cannot tell, a rescan of the tree against the state held finds: lost notices, changes
// in subdirectories the platform reports nothing for, a directory moved; each entry handed out once.
// And the root going away stops the watch with a failure.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "watch_support.h"

namespace pallwick::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

watch::WatchSettings Rescanning(std::uint32_t every_ms, std::int32_t kind = scan::kind::kFiles) {
  watch::WatchSettings settings = WatchRig::Settings();
  settings.rescan_ms = every_ms;
  settings.walk.kind = kind;
  return settings;
}

TEST(WatchRescan, LostNoticesAreFoundByTheRescanEachEntryOnce) {
  WatchRig rig;
  rig.Write(u"kept.txt", 1, 1, false);
  rig.Write(u"changed.txt", 1, 2, false);
  rig.Write(u"gone.txt", 1, 3, false);
  rig.Write(u"Sub\\inner.txt", 1, 4, false);
  rig.Start();
  // Some notices came before the platform lost the rest; some come again after.
  rig.Write(u"new.txt", 1, 5);
  rig.Write(u"changed.txt", 2, 2, false);
  rig.Remove(u"gone.txt", false);
  rig.Write(u"Sub\\inner.txt", 2, 4, false);
  rig.Rename(u"kept.txt", u"renamed.txt", false);
  rig.notices.queued.push_back({NoticeKind::kOverflow, {}, {}});
  rig.Notice(u"changed.txt");
  EXPECT_THAT(rig.After(2500), UnorderedElementsAre("added new.txt", "modified changed.txt", "removed gone.txt",
                                                    "modified Sub\\inner.txt", "moved renamed.txt <- kept.txt"));
  rig.notices.queued.push_back({NoticeKind::kOverflow, {}, {}});
  EXPECT_THAT(rig.After(2500), IsEmpty()) << "a rescan of an unchanged tree finds nothing";
}

TEST(WatchRescan, ASubdirectoryChangeIsFoundByTheRescanOnATimer) {
  WatchRig rig;
  rig.Write(u"Sub\\Deep\\old.txt", 1, 1, false);
  rig.Start(Rescanning(5000));
  rig.Write(u"Sub\\Deep\\new.txt", 1, 2, false);
  rig.Remove(u"Sub\\Deep\\old.txt", false);
  EXPECT_THAT(rig.After(4800), IsEmpty()) << "no notice: nothing before the rescan";
  EXPECT_THAT(rig.After(2000), ElementsAre("added Sub\\Deep\\new.txt", "removed Sub\\Deep\\old.txt"));
  EXPECT_THAT(rig.After(12000), IsEmpty()) << "later rescans find nothing new";
}

TEST(WatchRescan, AFileTheRescanFindsStillGrowingIsHandedOutOnceItHolds) {
  WatchRig rig;
  rig.Start(Rescanning(2000));
  rig.Write(u"Sub\\big.iso", 100, 1, false);
  rig.After(2000);  // the rescan found it
  for (int size = 200; size <= 400; size += 100) {
    rig.Write(u"Sub\\big.iso", size, 1, false);
    EXPECT_THAT(rig.After(800), IsEmpty()) << size;
  }
  EXPECT_THAT(rig.After(6000), ElementsAre("added Sub\\big.iso"));
}

TEST(WatchRescan, ADirectoryMovedIsOneMoveWithWhatItHolds) {
  WatchRig rig;
  rig.Write(u"Box\\a.txt", 1, 1, false);
  rig.identities.ids[u"C:\\t\\Box"] = FileIdentity{1, 50};
  rig.Start(Rescanning(1000, scan::kind::kBoth));
  rig.memory.Remove(u"C:\\t\\Box");
  rig.memory.AddFile(u"C:\\t\\Crate\\a.txt", 1, attribute::kArchive, Date{0});
  rig.identities.ids[u"C:\\t\\Crate"] = FileIdentity{1, 50};
  rig.identities.ids[u"C:\\t\\Crate\\a.txt"] = FileIdentity{1, 1};
  rig.Notice(u"Box");
  rig.Notice(u"Crate");
  EXPECT_THAT(rig.After(3000), ElementsAre("moved Crate <- Box"));
  rig.Write(u"Crate\\b.txt", 1, 2);
  EXPECT_THAT(rig.After(3000), ElementsAre("added Crate\\b.txt")) << "the state held follows the move";
}

TEST(WatchRescan, ADirectoryThatArrivesWithFilesBringsThemAll) {
  WatchRig rig;
  rig.Start();
  rig.Write(u"Drop\\one.txt", 1, 1, false);
  rig.Write(u"Drop\\Inner\\two.txt", 1, 2, false);
  rig.Notice(u"Drop");  // what the platform says of a directory moved in from elsewhere
  EXPECT_THAT(rig.After(3000), ElementsAre("added Drop\\Inner\\two.txt", "added Drop\\one.txt"));
}

TEST(WatchRescan, WithoutSubdirectoriesOnlyTheRootsOwnEntriesAreWatched) {
  WatchRig rig;
  watch::WatchSettings settings = Rescanning(1000);
  settings.subdirectories = false;
  rig.Start(settings);
  rig.Write(u"top.txt", 1, 1);
  rig.Write(u"Sub\\below.txt", 1, 2);
  EXPECT_THAT(rig.After(4000), ElementsAre("added top.txt"));
}

TEST(WatchRescan, AnUnreadableDirectoryIsAFailureAndNeverARemoval) {
  WatchRig rig;
  rig.Write(u"Locked\\inside.txt", 1, 1, false);
  rig.Start(Rescanning(1000));
  rig.reader.refused.insert(u"C:\\t\\Locked");
  rig.Write(u"top.txt", 1, 2);
  EXPECT_THAT(rig.After(3000), ElementsAre("added top.txt"));
  const std::vector<scan::Failure> failures = rig.watcher->TakeFailures();
  ASSERT_FALSE(failures.empty());
  EXPECT_EQ(failures.front().path, u"C:\\t\\Locked");
  EXPECT_EQ(failures.front().error.number, failure::kPermissionDenied);
  EXPECT_TRUE(rig.watcher->running());
  rig.reader.refused.clear();
  EXPECT_THAT(rig.After(3000), IsEmpty()) << "readable again, it holds what it held";
}

TEST(WatchRescan, TheRootRemovedStopsTheWatchWithAFailure) {
  struct Case {
    const char* what;
    bool noticed;
    bool renewable;  // whether the platform can watch the root anew at a rescan
  };
  for (const Case c : {Case{"told by the platform", true, true}, Case{"found by the rescan", false, true},
                       Case{"no longer watchable at the rescan", false, false}}) {
    WatchRig rig;
    rig.Write(u"a.txt", 1, 1, false);
    rig.Start(Rescanning(1000));
    rig.Write(u"ready.txt", 1, 2);
    rig.After(1500);
    rig.memory.Remove(u"C:\\t");
    rig.notices.renewable = c.renewable;
    if (c.noticed) rig.notices.queued.push_back({NoticeKind::kRootGone, {}, {}});
    rig.After(1500);
    EXPECT_FALSE(rig.watcher->running()) << c.what;
    ASSERT_TRUE(rig.watcher->stopped_by()) << c.what;
    EXPECT_EQ(rig.watcher->stopped_by()->path, u"C:\\t") << c.what;
    EXPECT_EQ(rig.watcher->stopped_by()->error.number, failure::kPathNotFound) << c.what;
    EXPECT_FALSE(rig.watcher->NextDueMs()) << c.what << ": nothing more to wait for";
  }
}

TEST(WatchRescan, AMissingRootDoesNotStart) {
  MemoryReader memory;
  SteppingClock clock;
  HandedIdentities identities;
  DeliveredNotices notices;
  HeldOpen opens;
  watch::Watcher watcher({memory, clock, identities, notices, opens}, WatchRig::Settings(), u"C:\\nowhere");
  EXPECT_THAT(watcher.Start(), FailsWith(failure::kPathNotFound));
}

TEST(WatchRescan, NothingIsDueWhileNothingChangesButTheRescans) {
  WatchRig rig;
  rig.Start();
  EXPECT_FALSE(rig.watcher->NextDueMs()) << "no rescans, no notices: only a notice wakes it";
  rig.Write(u"a.txt", 1, 1);
  rig.watcher->Advance();
  EXPECT_EQ(rig.watcher->NextDueMs(), rig.clock.now_ms + 1000);
  WatchRig timed;
  timed.Start(Rescanning(60000));
  EXPECT_EQ(timed.watcher->NextDueMs(), timed.clock.now_ms + 60000);
}

}  // namespace
}  // namespace pallwick::testing

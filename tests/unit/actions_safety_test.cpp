// What a tree action must never do: loop into or over itself, clean a folder that may not be
// cleaned, enter a link to delete, or purge what it could not compare.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "actions_support.h"
#include "component/base/failures.h"

namespace pallwick::testing {
namespace {

using ::testing::IsEmpty;
using Change = MemoryTreeWriter::Change;
using Kind = ChangeResult::Kind;
using Service = RecordingReader::Service;

class ActionsSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.memory.AddFile(u"C:\\src\\a.txt", 10, attribute::kArchive, Day(45000));
    rig.memory.AddFile(u"C:\\src\\sub\\b.txt", 20, attribute::kArchive, Day(45001));
  }
  ActionRig rig;
};

// Refused before anything is read or changed: a destination that is the root or inside it however
// written, and for a mirror a root inside its destination.
TEST_F(ActionsSafetyTest, LoopsAreRefusedBeforeAnythingIsTouched) {
  rig.memory.AddDirectory(u"C:\\elsewhere");
  rig.writer.ResolveAs(u"C:\\elsewhere", u"C:\\src\\sub");  // a link on the way
  struct Case {
    const char16_t* root;
    const char16_t* destination;
    bool purge;
  };
  const Case cases[] = {
      {u"C:\\src", u"C:\\src", false},
      {u"C:\\src", u"c:\\SRC\\", false},
      {u"C:\\src", u"C:\\src\\sub\\copy", false},
      {u"C:\\src", u"C:\\other\\..\\src\\x", false},
      {u"C:\\src\\", u"C:\\Src\\x", false},
      {u"C:\\src", u"C:\\elsewhere\\copy", false},
      {u"C:\\src\\sub", u"C:\\src", true},
      {u"C:\\src\\sub", u"C:\\", true},
  };
  for (const Case& c : cases) {
    rig.settings.purge = c.purge;
    EXPECT_THAT(rig.Copy(c.root, c.destination), FailsWith(failure::kInvalidArgument));
    if (!c.purge) EXPECT_THAT(rig.Move(c.root, c.destination), FailsWith(failure::kInvalidArgument));
  }
  EXPECT_EQ(rig.Changes(), 0u);
  EXPECT_EQ(rig.reader.CountCalls(Service::ReadListing), 0u);
  rig.settings.purge = false;
  EXPECT_TRUE(rig.Copy(u"C:\\src\\sub", u"C:\\src-copy"));  // a name that only begins like the root's
}

TEST_F(ActionsSafetyTest, FoldersThatMayNotBeCleanedAreRefused) {
  rig.writer.Protect(u"C:\\Users\\me");
  rig.memory.AddFile(u"C:\\Users\\me\\f.txt", 1);
  for (const char16_t* root : {u"", u".", u".\\", u"C:\\", u"C:\\Users\\me", u"c:\\users\\ME\\"}) {
    EXPECT_THAT(rig.Delete(root), FailsWith(failure::kInvalidArgument));
    rig.settings.purge = true;
    EXPECT_THAT(rig.Copy(u"C:\\src", root), FailsWith(failure::kInvalidArgument));
    rig.settings.purge = false;
  }
  EXPECT_EQ(rig.Changes(), 0u);
  EXPECT_TRUE(rig.Delete(u"C:\\Users\\me\\below"));  // what lies below may be cleaned
}

TEST_F(ActionsSafetyTest, APurgeRemovesOnlyWhatTheSourceLacksAndTheSettingsReport) {
  ASSERT_TRUE(rig.Copy());
  rig.memory.AddFile(u"C:\\dst\\extra.txt", 3);
  rig.memory.AddFile(u"C:\\dst\\sub\\extra.txt", 3);
  rig.memory.AddFile(u"C:\\dst\\kept.bin", 3);
  rig.memory.AddFile(u"C:\\dst\\gone\\old.txt", 3);
  rig.settings.walk.filter = {u"*.txt"};
  rig.settings.purge = true;
  rig.settings.walk.kind = scan::kind::kBoth;
  rig.settings.walk.filter = {u"*.txt", u"gone"};
  auto counts = rig.Copy();
  ASSERT_TRUE(counts);
  EXPECT_FALSE(rig.memory.Exists(u"C:\\dst\\extra.txt"));
  EXPECT_FALSE(rig.memory.Exists(u"C:\\dst\\sub\\extra.txt"));
  EXPECT_FALSE(rig.memory.Exists(u"C:\\dst\\gone"));     // its contents purged, then itself
  EXPECT_TRUE(rig.memory.Exists(u"C:\\dst\\kept.bin"));  // the settings do not report it
  EXPECT_TRUE(rig.memory.Exists(u"C:\\dst\\sub\\b.txt"));
  EXPECT_EQ(counts.value().files_purged, 3);
  EXPECT_EQ(counts.value().directories_removed, 1);
}

// A dry run's destination, or an empty source's, may not exist: there is nothing to purge.
TEST_F(ActionsSafetyTest, AMirrorToADestinationThatDoesNotExistFinishes) {
  rig.settings.purge = true;
  for (bool what_if : {true, false}) {
    rig.settings.what_if = what_if;
    rig.memory.AddDirectory(u"C:\\empty");
    auto counts = rig.Copy(u"C:\\empty", u"C:\\nowhere");
    ASSERT_TRUE(counts);
    EXPECT_TRUE(counts.value().finished);
    EXPECT_THAT(rig.events.failures, IsEmpty());
  }
  rig.settings.what_if = true;
  auto planned = rig.Copy(u"C:\\src", u"C:\\new");
  ASSERT_TRUE(planned);
  EXPECT_TRUE(planned.value().finished);
}

// A mirror never removes on incomplete knowledge of its source.
TEST_F(ActionsSafetyTest, NothingIsPurgedAfterACancelAFailedRootOrOutOfMemory) {
  const auto prepare = [](ActionRig& fresh) {
    fresh.memory.AddFile(u"C:\\src\\a.txt", 1);
    fresh.memory.AddFile(u"C:\\src\\z.txt", 1);
    fresh.memory.AddFile(u"C:\\dst\\extra.txt", 1);
    fresh.settings.purge = true;
  };
  {
    ActionRig fresh;
    prepare(fresh);
    fresh.writer.OnCopy([&fresh](const FileCopyRequest&) { fresh.control.Cancel(); });
    ASSERT_TRUE(fresh.Copy());
    EXPECT_TRUE(fresh.memory.Exists(u"C:\\dst\\extra.txt"));
  }
  {
    ActionRig fresh;
    prepare(fresh);
    fresh.reader.InjectFailure(Service::ReadListing, u"C:\\src\\*", Failure(failure::kDiskNotReady), 1);
    auto counts = fresh.Copy();
    ASSERT_TRUE(counts);
    EXPECT_FALSE(counts.value().finished);
    EXPECT_TRUE(fresh.memory.Exists(u"C:\\dst\\extra.txt"));
  }
  {
    ActionRig fresh;
    prepare(fresh);
    fresh.writer.OnCopy([](const FileCopyRequest&) { throw std::bad_alloc(); });
    ASSERT_TRUE(fresh.Copy());
    EXPECT_TRUE(fresh.memory.Exists(u"C:\\dst\\extra.txt"));
  }
}

TEST_F(ActionsSafetyTest, ASourceDirectoryThatCouldNotBeReadPurgesNothingBelowItsCounterpart) {
  rig.memory.AddFile(u"C:\\dst\\sub\\only-copy.txt", 1);
  rig.memory.AddFile(u"C:\\dst\\extra.txt", 1);
  rig.reader.InjectFailure(Service::ReadListing, u"C:\\src\\sub\\*", Failure(failure::kPermissionDenied));
  rig.settings.purge = true;
  auto counts = rig.Copy();
  ASSERT_TRUE(counts);
  EXPECT_TRUE(rig.memory.Exists(u"C:\\dst\\sub\\only-copy.txt"));
  EXPECT_FALSE(rig.memory.Exists(u"C:\\dst\\extra.txt"));
  ASSERT_FALSE(rig.events.failures.empty());
  EXPECT_EQ(rig.events.failures[0].path, u"C:\\src\\sub");
}

// Between the copy and the purge the source's root went (a share that dropped): nothing is purged.
TEST_F(ActionsSafetyTest, ASourceRootGoneBeforeThePurgeIsNeverTakenForAnEmptyOne) {
  rig.memory.AddFile(u"C:\\dst\\only-copy.txt", 1);
  rig.settings.purge = true;
  rig.reader.InjectFailure(Service::ReadListing, u"C:\\src\\*", Failure(failure::kPathNotFound, u"C:\\src\\*"), -1, 1);
  ASSERT_TRUE(rig.Copy());
  EXPECT_TRUE(rig.memory.Exists(u"C:\\dst\\only-copy.txt"));
  EXPECT_FALSE(rig.events.failures.empty());
}

// A link inside a tree being deleted is removed as a link, whatever FollowLinks says, its target kept.
TEST_F(ActionsSafetyTest, ADeleteNeverEntersALink) {
  rig.memory.AddFile(u"C:\\outside\\precious.txt", 1);
  rig.memory.AddLink(u"C:\\src\\link", u"C:\\outside");
  for (std::int32_t kind : {scan::kind::kFiles, scan::kind::kBoth}) {
    rig.settings.walk.follow_links = true;
    rig.settings.walk.kind = kind;
    ASSERT_TRUE(rig.Delete());
    EXPECT_TRUE(rig.memory.Exists(u"C:\\outside\\precious.txt"));
    EXPECT_EQ(rig.memory.Exists(u"C:\\src\\link"), kind == scan::kind::kFiles);
  }
  EXPECT_FALSE(rig.memory.Exists(u"C:\\src\\a.txt"));
}

TEST_F(ActionsSafetyTest, APurgeNeverEntersALink) {
  rig.memory.AddFile(u"C:\\outside\\precious.txt", 1);
  rig.memory.AddLink(u"C:\\dst\\link", u"C:\\outside");
  rig.settings.purge = true;
  rig.settings.walk.follow_links = true;
  ASSERT_TRUE(rig.Copy());
  EXPECT_TRUE(rig.memory.Exists(u"C:\\outside\\precious.txt"));
  rig.settings.walk.kind = scan::kind::kBoth;
  ASSERT_TRUE(rig.Copy());
  EXPECT_TRUE(rig.memory.Exists(u"C:\\outside\\precious.txt"));
  EXPECT_FALSE(rig.memory.Exists(u"C:\\dst\\link"));
}

TEST_F(ActionsSafetyTest, ADeleteRemovesReportedDirectoriesOnceEmptyAndWhatItEmptiedWhenAsked) {
  rig.memory.AddFile(u"C:\\src\\sub\\keep.bin", 1);
  rig.memory.AddFile(u"C:\\src\\only\\deep\\c.txt", 1);
  rig.settings.walk.filter = {u"*.txt"};
  rig.settings.remove_empty_directories = true;
  auto counts = rig.Delete();
  ASSERT_TRUE(counts);
  EXPECT_FALSE(rig.memory.Exists(u"C:\\src\\only"));
  EXPECT_TRUE(rig.memory.Exists(u"C:\\src\\sub\\keep.bin"));
  EXPECT_TRUE(rig.memory.Exists(u"C:\\src"));
  EXPECT_EQ(counts.value().files_done, 3);
  EXPECT_EQ(counts.value().directories_removed, 2);

  rig.memory.AddFile(u"C:\\src\\d1\\x.txt", 1);
  rig.memory.AddFile(u"C:\\src\\d2\\x.bin", 1);
  rig.settings = actions::TreeSettings();
  rig.settings.walk.kind = scan::kind::kBoth;
  rig.settings.walk.filter = {u"d*", u"*.txt"};
  rig.settings.what_if = true;
  const std::size_t changes = rig.Changes();
  auto planned = rig.Delete();
  ASSERT_TRUE(planned);
  EXPECT_EQ(planned.value().directories_removed, 1);  // d1 would be empty; d2 holds a .bin
  EXPECT_EQ(rig.Changes(), changes);
  rig.settings.what_if = false;
  auto done = rig.Delete();
  ASSERT_TRUE(done);
  EXPECT_FALSE(rig.memory.Exists(u"C:\\src\\d1"));
  EXPECT_TRUE(rig.memory.Exists(u"C:\\src\\d2\\x.bin"));
  EXPECT_EQ(done.value().directories_removed, 1);
}

}  // namespace
}  // namespace pallwick::testing

// The changes of a tree action on several threads: the same files changed, the same rows in the same
// order, as on the calling thread alone.

#include <gtest/gtest.h>

#include "actions_support.h"
#include "platform/native/standard_threads.h"
#include "test_rig.h"

namespace pallwick::testing {
namespace {

using Change = MemoryTreeWriter::Change;

void Grow(ActionRig& rig) {
  rig.memory.AddDirectory(u"D:\\");
  for (int d = 0; d < 20; ++d)
    for (int f = 0; f < 30; ++f)
      rig.memory.AddFile(u"C:\\src\\d" + Decimal(d) + u"\\f" + Decimal(f) + u".txt", d * 100 + f,
                         attribute::kArchive, Day(45000 + f));
}

TEST(ActionsThreadsTest, CopyMoveAndDeleteOnWorkersDoWhatTheyDoAlone) {
  ActionRig alone;
  ActionRig threaded;
  Grow(alone);
  Grow(threaded);
  threaded.writer.Inject(Change::kCopy, u"C:\\src\\d3\\f7.txt", ChangeResult::Kind::kInUse, 70, 1);
  alone.writer.Inject(Change::kCopy, u"C:\\src\\d3\\f7.txt", ChangeResult::Kind::kInUse, 70, 1);
  StandardThreads workers;
  auto copied_alone = actions::CopyTree(alone.Ports(), alone.settings, u"C:\\src", u"D:\\dst");
  auto copied = actions::CopyTree(threaded.Ports(&workers), threaded.settings, u"C:\\src", u"D:\\dst");
  ASSERT_TRUE(copied_alone);
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied.value().files_done, 600);
  EXPECT_EQ(copied.value().retries, 1u);
  EXPECT_EQ(threaded.log.Rows(), alone.log.Rows());
  EXPECT_EQ(threaded.memory.LengthOf(u"D:\\dst\\d19\\f29.txt"), 1929);

  // Changes on workers end in any order, and the in-memory listings keep the order entries came in.
  alone.settings.walk.sorted = threaded.settings.walk.sorted = true;
  alone.log = KeptLog();
  threaded.log = KeptLog();
  auto moved_alone = actions::MoveTree(alone.Ports(), alone.settings, u"D:\\dst", u"D:\\moved");
  auto moved = actions::MoveTree(threaded.Ports(&workers), threaded.settings, u"D:\\dst", u"D:\\moved");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved.value().files_done, 600);
  EXPECT_EQ(moved.value().directories_removed, 20);
  EXPECT_EQ(threaded.log.Rows(), alone.log.Rows());

  threaded.log = KeptLog();
  auto deleted = actions::DeleteTree(threaded.Ports(&workers), threaded.settings, u"D:\\moved");
  ASSERT_TRUE(deleted);
  EXPECT_EQ(deleted.value().files_done, 600);
  EXPECT_FALSE(threaded.memory.Exists(u"D:\\moved\\d0\\f0.txt"));
}

}  // namespace
}  // namespace pallwick::testing

// Correctness at scale: a million entries through FileList, and ten thousand recursive scans of one
// tree by one object. Nothing here is timed; the point is that nothing is lost, duplicated or left
// behind when the same work is done very many times.

#include <gtest/gtest.h>

#include <string>

#include "listing/directory_list.h"
#include "listing/file_listing.h"
#include "test_rig.h"

namespace pallwick::testing {
namespace {

Text EntryText(std::int32_t i) {
  const std::string digits = std::to_string(i);
  return Text(u"C:\\load\\f") + Text(digits.begin(), digits.end()) + u".txt";
}

TEST(Load, AMillionFileListEntriesReadBackByPositionAndEmptied) {
  constexpr std::int32_t kEntries = 1'000'000;
  Rig rig;
  const std::shared_ptr<Collection> list = rig.tricks.FileList();
  for (std::int32_t i = 1; i <= kEntries; ++i) ASSERT_TRUE(list->Add(EntryText(i), std::nullopt).ok()) << i;
  ASSERT_THAT(list->Count(), HasValue(kEntries));

  // Read back in order, then a sweep from the far end, so both ends of the structure are visited.
  for (std::int32_t i = 1; i <= kEntries; ++i) {
    const Outcome<Value> item = list->Item(i);
    ASSERT_TRUE(item.ok()) << i;
    ASSERT_EQ(*item.value().AsText(), EntryText(i)) << i;
  }
  for (std::int32_t i = kEntries; i >= 1; i -= 9973) ASSERT_EQ(*list->Item(i).value().AsText(), EntryText(i));
  EXPECT_FALSE(list->Item(kEntries + 1).ok());

  CleanFileList(rig.tricks);
  EXPECT_EQ(rig.tricks.FileList(), list) << "emptied in place, not replaced";
  EXPECT_THAT(list->Count(), HasValue(0));
  EXPECT_EQ(rig.events.count(), 0u);
  EXPECT_TRUE(rig.log.Calls().empty());

  // The emptied collection takes entries again from position 1.
  ASSERT_TRUE(list->Add(EntryText(7), std::nullopt).ok());
  EXPECT_EQ(Rig::Texts(*list), std::vector<Text>{EntryText(7)});
}

TEST(Load, TenThousandRecursiveScansOfOneTreeGiveTheSameListEachTime) {
  constexpr int kScans = 10'000;
  Rig rig;
  rig.tree.AddDirectory(u"C:\\tree\\a\\a1");
  rig.tree.AddDirectory(u"C:\\tree\\a\\a2\\deep");
  rig.tree.AddFile(u"C:\\tree\\a\\a2\\file.txt");
  rig.tree.AddDirectory(u"C:\\tree\\b");
  rig.tree.AddDirectory(u"C:\\tree\\hidden", attribute::kDirectory | attribute::kHidden);
  rig.tree.AddDirectory(u"C:\\tree\\c\\c1");
  const std::vector<Text> expected = {u"C:\\tree\\a",       u"C:\\tree\\a\\a1", u"C:\\tree\\a\\a2",
                                      u"C:\\tree\\a\\a2\\deep", u"C:\\tree\\b",     u"C:\\tree\\c",
                                      u"C:\\tree\\c\\c1"};
  const std::shared_ptr<Collection> list = rig.tricks.DirList();
  std::size_t calls_per_scan = 0, reads_per_scan = 0;
  for (int scan = 0; scan < kScans; ++scan) {
    rig.ClearLog();
    Value path(u"C:\\tree\\");
    DirScanRecursive(rig.tricks, path);
    if (scan == 0) {
      calls_per_scan = rig.log.Calls().size();
      reads_per_scan = rig.log.PhysicalReads();
      ASSERT_EQ(Rig::Texts(*list), expected);
    }
    // Equal counts of service calls and directory reads: no scan leaves state that the next one
    // has to get past, and nothing accumulates in the shared enumeration.
    ASSERT_EQ(rig.log.Calls().size(), calls_per_scan) << "scan " << scan;
    ASSERT_EQ(rig.log.PhysicalReads(), reads_per_scan) << "scan " << scan;
    ASSERT_THAT(list->Count(), HasValue(static_cast<std::int32_t>(expected.size()))) << "scan " << scan;
    if (scan % 1000 == 999) {
      ASSERT_EQ(Rig::Texts(*list), expected) << "scan " << scan;
    }
    CleanDirList(rig.tricks);
    ASSERT_THAT(list->Count(), HasValue(0)) << "scan " << scan;
  }
  EXPECT_EQ(rig.tricks.DirList(), list);
  EXPECT_EQ(rig.events.count(), 0u);
  EXPECT_THAT(rig.tricks.FileList()->Count(), HasValue(0));
}

}  // namespace
}  // namespace pallwick::testing

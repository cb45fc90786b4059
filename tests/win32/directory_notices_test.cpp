// The platform's change notices of a directory, and the check that a file can be read while others
// read it, on real trees.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win32/directory_notices.h"
#include "platform/win32/wide_path.h"
#include "support/temp_tree.h"

namespace pallwick::win32::testing {
namespace {

using ::testing::Contains;

// Takes notices until `enough` says so or 10 s pass.
template <class Enough>
std::vector<Notice> TakeUntil(DirectoryNotices& notices, Enough enough) {
  std::vector<Notice> taken;
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (!enough(taken) && GetTickCount64() < deadline) {
    WaitForSingleObject(notices.arrived(), 100);
    for (Notice& notice : notices.Take()) taken.push_back(std::move(notice));
  }
  return taken;
}

bool Names(const std::vector<Notice>& notices, const Text& path, const Text& renamed_from = {}) {
  return std::any_of(notices.begin(), notices.end(), [&](const Notice& notice) {
    return notice.kind == NoticeKind::kTouched && notice.path == path && notice.renamed_from == renamed_from;
  });
}

bool Overflowed(const std::vector<Notice>& notices) {
  return std::any_of(notices.begin(), notices.end(),
                     [](const Notice& notice) { return notice.kind == NoticeKind::kOverflow; });
}

TEST(DirectoryNotices, EachChangeAtTheTopNamesItsEntryAndARenameBothNames) {
  TempTree tree;
  tree.File(u"old.txt", "x");
  tree.File(u"doomed.txt", "x");
  Outcome<std::unique_ptr<DirectoryNotices>> opened = DirectoryNotices::Open(tree.Path(), true);
  ASSERT_TRUE(opened.ok());
  DirectoryNotices& notices = *opened.value();
  tree.File(u"new.txt", "made");
  ASSERT_TRUE(MoveFileW(Native(tree.Path(u"old.txt")).c_str(), Native(tree.Path(u"renamed.txt")).c_str()));
  ASSERT_TRUE(DeleteFileW(Native(tree.Path(u"doomed.txt")).c_str()));
  const std::vector<Notice> taken = TakeUntil(notices, [](const std::vector<Notice>& so_far) {
    return Names(so_far, u"new.txt") && Names(so_far, u"renamed.txt", u"old.txt") && Names(so_far, u"doomed.txt");
  });
  EXPECT_TRUE(Names(taken, u"new.txt"));
  EXPECT_TRUE(Names(taken, u"renamed.txt", u"old.txt"));
  EXPECT_TRUE(Names(taken, u"doomed.txt"));
}

TEST(DirectoryNotices, ABurstIntoASmallBufferIsToldWholeOrAsAnOverflow) {
  TempTree tree;
  Outcome<std::unique_ptr<DirectoryNotices>> opened = DirectoryNotices::Open(tree.Path(), true, 512);
  ASSERT_TRUE(opened.ok());
  DirectoryNotices& notices = *opened.value();
  constexpr int kFiles = 300;
  for (int i = 0; i < kFiles; ++i) tree.File(u"burst" + Narrow(std::to_wstring(i)) + u".txt", "x");
  const auto whole = [](const std::vector<Notice>& so_far) {
    for (int i = 0; i < kFiles; ++i)
      if (!Names(so_far, u"burst" + Narrow(std::to_wstring(i)) + u".txt")) return false;
    return true;
  };
  const std::vector<Notice> taken =
      TakeUntil(notices, [&](const std::vector<Notice>& so_far) { return Overflowed(so_far) || whole(so_far); });
  EXPECT_TRUE(Overflowed(taken) || whole(taken));
}

TEST(DirectoryNotices, AMissingDirectoryCannotBeWatched) {
  TempTree tree;
  Outcome<std::unique_ptr<DirectoryNotices>> opened = DirectoryNotices::Open(tree.Path(u"missing"), true);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().number, 53);
}

TEST(SharedReadCheck, AFileWaitsWhileAWriterHoldsItAndNotWhileOthersOnlyRead) {
  TempTree tree;
  tree.File(u"data.bin", "x");
  const std::wstring path = Native(tree.Path(u"data.bin"));
  SharedReadCheck check;
  EXPECT_TRUE(check.OpensForReading(tree.Path(u"data.bin")));
  {
    FileHandle exclusive(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(exclusive);
    EXPECT_FALSE(check.OpensForReading(tree.Path(u"data.bin")));
  }
  {
    FileHandle sharing(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(sharing);
    EXPECT_FALSE(check.OpensForReading(tree.Path(u"data.bin"))) << "still being written, readers or not";
  }
  {
    FileHandle reading(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(reading);
    EXPECT_TRUE(check.OpensForReading(tree.Path(u"data.bin")));
  }
  EXPECT_TRUE(check.OpensForReading(tree.Path(u"data.bin")));
  EXPECT_TRUE(check.OpensForReading(tree.Path(u"gone.bin"))) << "an absent file is the facts' to tell";
}

}  // namespace
}  // namespace pallwick::win32::testing

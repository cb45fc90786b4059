// The watcher over the platform's notices, reader and readiness check on real trees: a burst into a
// buffer too small for it is handed out whole, each file once, whether the platform told every
// notice or lost some and the rescan found them.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "changes/changes_walk.h"
#include "platform/win32/directory_notices.h"
#include "platform/win32/tick_clock.h"
#include "platform/win32/wide_path.h"
#include "platform/win32/win32_reader.h"
#include "support/temp_tree.h"
#include "watch/watcher.h"

namespace pallwick::win32::testing {
namespace {

TEST(WatchOverThePlatform, ABurstIntoASmallBufferIsHandedOutWholeEachFileOnce) {
  TempTree tree;
  Win32Reader reader;
  TickClock clock;
  changes::ReaderIdentities identities(reader);
  SharedReadCheck opens;
  Outcome<std::unique_ptr<DirectoryNotices>> notices = DirectoryNotices::Open(tree.Path(), true, 256);
  ASSERT_TRUE(notices.ok());
  watch::WatchSettings settings;
  settings.settle_ms = 200;
  settings.rescan_ms = 0;
  watch::Watcher watcher({reader, clock, identities, *notices.value(), opens}, settings, tree.Path());
  ASSERT_TRUE(watcher.Start().ok());
  constexpr int kFiles = 800;
  for (int i = 0; i < kFiles; ++i) tree.File(u"f" + Narrow(std::to_wstring(i)) + u".txt", "x");
  std::multiset<Text> handed_out;
  const ULONGLONG deadline = GetTickCount64() + 30000;
  while (handed_out.size() < kFiles && GetTickCount64() < deadline) {
    WaitForSingleObject(notices.value()->arrived(), 100);
    watcher.Advance();
    for (const changes::Change& change : watcher.Take()) {
      EXPECT_EQ(change.kind, changes::ChangeKind::kAdded);
      handed_out.insert(change.path);
    }
  }
  EXPECT_EQ(handed_out.size(), static_cast<std::size_t>(kFiles));
  for (int i = 0; i < kFiles; ++i)
    EXPECT_EQ(handed_out.count(tree.Path(u"f" + Narrow(std::to_wstring(i)) + u".txt")), 1u) << i;
  EXPECT_TRUE(watcher.running());
}

}  // namespace
}  // namespace pallwick::win32::testing

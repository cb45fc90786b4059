// Objects released on a thread other than the one that made them, as hosts do at shutdown: the
// creating thread's later objects still list correctly, and nothing is freed twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com_support.h"
#include "temp_tree.h"
#include "threads.h"

namespace e2e {
namespace {

std::vector<std::wstring> TreeDirectories(const TempTree& tree) {
  return {tree.Path(L"A"), tree.Path(L"A\\A1"), tree.Path(L"B")};
}

// The directories below `tree` as a new object of this thread lists them, and its file count.
struct Listing {
  std::vector<std::wstring> dirs;
  std::size_t files = 0;
};

Listing ListWithANewObject(const TempTree& tree) {
  Listing listing;
  ComPtr<ITricksLayout> tricks = NewTricks();
  if (!tricks) return listing;
  Variant dir(tree.root()), files_dir(tree.root()), filter(L"*.txt"), result;
  if (SUCCEEDED(tricks->DirScanRecursive(dir.get(), result.out()))) listing.dirs = DirList(tricks.Get());
  if (SUCCEEDED(tricks->FileScanRecursive(files_dir.get(), filter.get(), result.out())))
    listing.files = FileList(tricks.Get()).size();
  return listing;
}

TEST(ReleaseElsewhere, TheCreatingThreadsNextObjectsListTheTree) {
  TempTree tree;
  tree.FillSample();
  struct Case {
    const char* name;
    int made;           // objects made on this thread, each after listing once
    int released_there;  // of them, released on another thread; the rest here, afterwards
  };
  const Case cases[] = {
      {"the only object, released elsewhere", 1, 1},
      {"one of two released elsewhere, the other here", 2, 1},
      {"both of two released elsewhere", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rounds, so that a state freed twice or still in use after it went shows up.
    for (int round = 0; round < 3; ++round) {
      std::vector<ComPtr<ITricksLayout>> made;
      for (int i = 0; i < c.made; ++i) {
        made.push_back(NewTricks());
        ASSERT_TRUE(made.back());
        Variant dir(tree.root()), result;
        ASSERT_EQ(S_OK, made.back()->DirScanRecursive(dir.get(), result.out()));
      }
      std::vector<ITricksLayout*> handed_over;
      for (int i = 0; i < c.released_there; ++i) handed_over.push_back(made[i].Detach());
      RunOnThreads({[&] {
        for (ITricksLayout* tricks : handed_over) tricks->Release();
      }});

      const Listing listing = ListWithANewObject(tree);
      EXPECT_EQ(TreeDirectories(tree), listing.dirs) << "round " << round;
      EXPECT_EQ(3u, listing.files) << "round " << round;
      made.clear();
      EXPECT_EQ(TreeDirectories(tree), ListWithANewObject(tree).dirs) << "round " << round << ", all released";
    }
  }
}

}  // namespace
}  // namespace e2e

// Objects of two apartments called at the same time, each on its own thread, as a host that runs
// scripts on several threads at once does.
#include <gtest/gtest.h>

#include <objbase.h>

#include <string>
#include <vector>

#include "com_support.h"
#include "temp_tree.h"
#include "threads.h"

namespace e2e {
namespace {

constexpr std::size_t kFiles = 300;
constexpr int kRounds = 40;

struct Rounds {
  int listed = 0;
  int wrong = 0;
  std::wstring first_wrong;  // the first entry that did not belong, or the size of a short list
};

// Lists every file of `dir` kRounds times on an object of a new apartment on the calling thread.
void ListRepeatedly(const std::wstring& dir, Rounds& rounds) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return;
  if (ComPtr<ITricksLayout> tricks = NewTricks()) {
    for (int round = 0; round < kRounds; ++round) {
      Variant path(dir), filter(L"*.*"), result;
      if (FAILED(tricks->CleanFileList(result.out())) ||
          FAILED(tricks->FileScanSimple(path.get(), filter.get(), result.out())))
        break;
      ++rounds.listed;
      const std::vector<std::wstring> entries = FileList(tricks.Get());
      std::wstring wrong = entries.size() == kFiles ? L"" : L"entries: " + std::to_wstring(entries.size());
      for (const std::wstring& entry : entries)
        if (wrong.empty() && entry.rfind(dir + L"\\", 0) != 0) wrong = entry;
      if (wrong.empty()) continue;
      if (rounds.wrong++ == 0) rounds.first_wrong = wrong;
    }
  }
  CoUninitialize();
}

TEST(Apartments, ListingsOnTwoThreadsAtOnceKeepToTheirOwnDirectories) {
  TempTree tree;
  const std::wstring names[] = {L"left", L"right"};
  for (const std::wstring& name : names) {
    tree.Dir(name);
    for (std::size_t i = 0; i < kFiles; ++i) tree.File(name + L"\\f" + std::to_wstring(i), 1);
  }
  const std::wstring dirs[] = {tree.Path(names[0]), tree.Path(names[1])};

  Rounds rounds[2];
  RunOnThreads({[&] { ListRepeatedly(dirs[0], rounds[0]); }, [&] { ListRepeatedly(dirs[1], rounds[1]); }});

  for (int side = 0; side < 2; ++side) {
    EXPECT_EQ(kRounds, rounds[side].listed) << "side " << side;
    EXPECT_EQ(0, rounds[side].wrong) << "side " << side << ", first: "
                                     << testing::PrintToString(rounds[side].first_wrong);
  }
}

}  // namespace
}  // namespace e2e

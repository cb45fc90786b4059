// The one owner of the platform's resources: each held value is freed exactly once, whichever way
// it leaves, and a value that holds nothing never is.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/win32/raii.h"

namespace pallwick::win32 {
namespace {

// Resources numbered from 1; 0 holds nothing. What is freed is noted in order.
std::vector<int> g_freed;
struct Counted {
  using Type = int;
  static Type Empty() { return 0; }
  static bool Holds(Type value) { return value != 0; }
  static void Free(Type value) { g_freed.push_back(value); }
};
using CountedOwner = Owner<Counted>;

class OwnerTest : public testing::Test {
 protected:
  void SetUp() override { g_freed.clear(); }
};

TEST_F(OwnerTest, WhatIsHeldIsFreedOnceWhenTheOwnerGoes) {
  { CountedOwner nothing; }
  EXPECT_EQ(g_freed, std::vector<int>{});
  {
    CountedOwner held(1);
    EXPECT_TRUE(held);
    EXPECT_EQ(held.get(), 1);
  }
  EXPECT_EQ(g_freed, std::vector<int>{1});
}

TEST_F(OwnerTest, ResetAndOutFreeWhatWasHeldFirst) {
  CountedOwner held(1);
  held.reset(2);
  EXPECT_EQ(g_freed, std::vector<int>{1});
  *held.out() = 3;
  EXPECT_EQ(g_freed, (std::vector<int>{1, 2}));
  held.reset();
  EXPECT_EQ(g_freed, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(held);
}

TEST_F(OwnerTest, ReleaseAndMoveHandOverWithoutFreeing) {
  CountedOwner first(1);
  EXPECT_EQ(first.release(), 1);
  EXPECT_FALSE(first);
  CountedOwner second(2);
  CountedOwner moved(std::move(second));
  EXPECT_FALSE(second);
  EXPECT_EQ(moved.get(), 2);
  CountedOwner target(3);
  target = std::move(moved);
  EXPECT_EQ(g_freed, std::vector<int>{3}) << "only what the assignment replaced";
  EXPECT_EQ(target.get(), 2);
}

TEST(Handles, NeitherFailureValueIsHeld) {
  EXPECT_FALSE(FileHandle(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(FileHandle(nullptr));
  EXPECT_FALSE(FindHandle(INVALID_HANDLE_VALUE));
}

}  // namespace
}  // namespace pallwick::win32

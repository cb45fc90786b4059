// The table of the module's own objects: a pointer is one of ours, of one kind, from Enter until its
// Leave; the table, freed with its last entry or at unload, knows only what entered since.
#include <gtest/gtest.h>

#include "com/own_objects.h"

namespace pallwick::com::own_objects {
namespace {

// Stand-ins: the table compares pointers and never calls through them.
char g_objects[3];
IUnknown* const kA = reinterpret_cast<IUnknown*>(&g_objects[0]);
IUnknown* const kB = reinterpret_cast<IUnknown*>(&g_objects[1]);
IUnknown* const kC = reinterpret_cast<IUnknown*>(&g_objects[2]);
const char kCollection = 0;
const char kDescription = 0;

class OwnObjectsTest : public testing::Test {
 protected:
  void TearDown() override { Discard(); }
};

TEST_F(OwnObjectsTest, AnObjectIsOursAsItsOwnKindUntilItLeaves) {
  EXPECT_FALSE(Holds(kA, &kCollection));
  Enter(kA, &kCollection);
  EXPECT_TRUE(Holds(kA, &kCollection));
  EXPECT_FALSE(Holds(kA, &kDescription));
  EXPECT_FALSE(Holds(kB, &kCollection));
  Leave(kA);
  EXPECT_FALSE(Holds(kA, &kCollection));
}

TEST_F(OwnObjectsTest, TheTableLastsWhileAnyObjectLivesAndIsMadeAgainForTheNext) {
  Enter(kA, &kCollection);
  Enter(kB, &kDescription);
  Leave(kA);
  EXPECT_TRUE(Holds(kB, &kDescription));
  Leave(kB);
  EXPECT_FALSE(Holds(kB, &kDescription));
  Leave(kB);  // twice, as after the table went: nothing to do
  Enter(kC, &kCollection);
  EXPECT_TRUE(Holds(kC, &kCollection));
  EXPECT_FALSE(Holds(kA, &kCollection));
  EXPECT_FALSE(Holds(kB, &kDescription));
}

TEST_F(OwnObjectsTest, UnloadForgetsTheObjectsAHostNeverReleased) {
  Enter(kA, &kCollection);
  Enter(kB, &kDescription);
  Discard();
  EXPECT_FALSE(Holds(kA, &kCollection));
  EXPECT_FALSE(Holds(kB, &kDescription));
  Leave(kA);
  Enter(kC, &kCollection);
  EXPECT_TRUE(Holds(kC, &kCollection));
}

}  // namespace
}  // namespace pallwick::com::own_objects

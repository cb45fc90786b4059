// CleanDirList and CleanFileList: emptying in place.

#include "listing/directory_list.h"
#include "listing/file_listing.h"
#include "listing_support.h"

namespace pallwick::testing {
namespace {

struct Emptying {
  const char* label;
  void (*clean)(Tricks&);
  std::shared_ptr<Collection> (Tricks::*member)();
  void (Tricks::*assign)(std::shared_ptr<Collection>);
};

const Emptying kEmptyings[] = {
    {"CleanDirList", CleanDirList, &Tricks::DirList, &Tricks::SetDirList},
    {"CleanFileList", CleanFileList, &Tricks::FileList, &Tricks::SetFileList},
};

TEST(CleanList, ANeverUsedListIsCreatedEmptyWithoutAnEvent) {
  for (const Emptying& e : kEmptyings) {
    Rig rig;
    e.clean(rig.tricks);
    EXPECT_EQ((rig.tricks.*e.member)()->Count().value(), 0) << e.label;
    EXPECT_EQ(rig.events.count(), 0u) << e.label;
  }
}

TEST(CleanList, EmptiesTheSameObjectThatAClientHolds) {
  for (const Emptying& e : kEmptyings) {
    Rig rig;
    std::shared_ptr<Collection> held = (rig.tricks.*e.member)();
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(held->Add(Value(u"x" + Decimal(i)), Decimal(i)).ok());
    e.clean(rig.tricks);
    EXPECT_EQ(held->Count().value(), 0) << e.label;
    EXPECT_EQ((rig.tricks.*e.member)(), held) << e.label;
    EXPECT_EQ(rig.events.count(), 0u) << e.label;
  }
}

TEST(CleanList, AnEntryThatCannotBeRemovedEndsTheLoopAfterTwoRecordedFailures) {
  for (const Emptying& e : kEmptyings) {
    Rig rig;
    auto stubborn = std::make_shared<StubbornCollection>();
    ASSERT_TRUE(stubborn->Add(Value(u"stuck"), std::nullopt).ok());
    stubborn->refuse_removals = true;
    (rig.tricks.*e.assign)(stubborn);
    e.clean(rig.tricks);
    EXPECT_EQ(stubborn->Count().value(), 1) << e.label;
    EXPECT_EQ(EventNumbers(rig.events), Numbers(2, failure::kSubscriptOutOfRange)) << e.label;
  }
}

}  // namespace
}  // namespace pallwick::testing

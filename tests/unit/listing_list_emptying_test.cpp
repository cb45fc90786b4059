// CleanDirList and CleanFileList: emptying in place.

#include "listing/directory_list.h"
#include "listing/file_listing.h"
#include "listing_support.h"

namespace pallwick::testing {
namespace {

// One row per list. The member pointers let the same test body clean, read and replace either
// DirList or FileList.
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
    EXPECT_THAT((rig.tricks.*e.member)()->Count(), HasValue(0)) << e.label;
    EXPECT_EQ(rig.events.count(), 0u) << e.label;
  }
}

TEST(CleanList, EmptiesTheSameObjectThatAClientHolds) {
  for (const Emptying& e : kEmptyings) {
    Rig rig;
    std::shared_ptr<Collection> held = (rig.tricks.*e.member)();
    // The entries go in through the client's own pointer, with keys, so the cleaning has to reach
    // the object the client holds.
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(held->Add(Value(u"x" + Decimal(i)), Decimal(i)).ok());
    e.clean(rig.tricks);
    EXPECT_THAT(held->Count(), HasValue(0)) << e.label;
    // Compares pointers, not contents: swapping in a new empty collection would also read as empty
    // but leave the client holding a stale one.
    EXPECT_EQ((rig.tricks.*e.member)(), held) << e.label;
    EXPECT_EQ(rig.events.count(), 0u) << e.label;
  }
}

TEST(CleanList, AnEntryThatCannotBeRemovedEndsTheLoopAfterTwoRecordedFailures) {
  for (const Emptying& e : kEmptyings) {
    Rig rig;
    auto stubborn = std::make_shared<StubbornCollection>();
    ASSERT_TRUE(stubborn->Add(Value(u"stuck"), std::nullopt).ok());
    // Set after the entry is in. Count keeps answering 1 truthfully, so only the failed removals
    // can tell the loop to stop.
    stubborn->refuse_removals = true;
    (rig.tricks.*e.assign)(stubborn);
    e.clean(rig.tricks);
    EXPECT_THAT(stubborn->Count(), HasValue(1)) << e.label;
    // The parentheses matter: this is the count-and-value constructor, giving two copies of the
    // number, where braces would make a list of two different numbers.
    EXPECT_EQ(EventNumbers(rig.events), Numbers(2, failure::kSubscriptOutOfRange)) << e.label;
  }
}

// A collection that lies about its count ends the loop after a few rounds with the lie recorded (9),
// whichever list it is; one whose count cannot be read ends it after the second failed count.
TEST(CleanList, EndsAfterAFewRoundsWhateverTheCollectionAnswers) {
  struct Lie {
    const char* label;
    void (*set)(LyingCollection&);
    // How many of the four entries are still there afterwards, read from the inner collection and
    // not from the false Count.
    std::int32_t left;
    Numbers failures;
  };
  // With Count fixed at 1 and working removals, two of the four entries go before the loop gives
  // up, which leaves 2. With a failing Count one removal still happens, which leaves 3. Where
  // removals keep the entries, all 4 stay.
  const Lie lies[] = {
      {"Count stays 1", [](LyingCollection& c) { c.count_answer = 1; }, 2, Numbers{failure::kSubscriptOutOfRange}},
      {"Count stays 1, removals keep the entries",
       [](LyingCollection& c) { c.count_answer = 1, c.removals_keep_entries = true; }, 4,
       Numbers{failure::kSubscriptOutOfRange}},
      {"Count stays 40000", [](LyingCollection& c) { c.count_answer = 40000, c.removals_keep_entries = true; }, 4,
       Numbers{failure::kSubscriptOutOfRange}},
      {"Count fails", [](LyingCollection& c) { c.count_fails = true; }, 3, Numbers(2, failure::kSubscriptOutOfRange)},
      {"Count fails, removals keep the entries",
       [](LyingCollection& c) { c.count_fails = true, c.removals_keep_entries = true; }, 4,
       Numbers(2, failure::kSubscriptOutOfRange)},
  };
  for (const Emptying& e : kEmptyings) {
    for (const Lie& lie : lies) {
      Rig rig;
      auto liar = std::make_shared<LyingCollection>();
      for (int i = 0; i < 4; ++i) ASSERT_TRUE(liar->Add(Value(u"x" + Decimal(i)), std::nullopt).ok());
      lie.set(*liar);
      (rig.tricks.*e.assign)(liar);
      e.clean(rig.tricks);
      // The four Add calls above are in this number, so the cleaning itself has fewer than 16.
      // Size bypasses the counter and can be asked freely.
      EXPECT_LT(liar->calls, 20) << e.label << ", " << lie.label;
      EXPECT_EQ(liar->Size(), lie.left) << e.label << ", " << lie.label;
      EXPECT_EQ(EventNumbers(rig.events), lie.failures) << e.label << ", " << lie.label;
    }
  }
}

}  // namespace
}  // namespace pallwick::testing

// The directory walker on the in-memory file system.

#include "listing/file_listing.h"
#include "listing/walker.h"
#include "listing_support.h"

namespace pallwick::testing {
namespace {

const Texts kExampleWalk{u"C:\\start\\A", u"C:\\start\\A\\A1", u"C:\\start\\B"};

class Walker : public ::testing::Test {
 protected:
  void SetUp() override { AddExampleTree(rig.fs, u"C:\\start"); }
  void Walk(std::int16_t mode, const Value& path = Value(u"C:\\start")) { DirWalk(rig.tricks, path, mode); }
  Texts DirList() { return Rig::Texts(*rig.tricks.DirList()); }
  Texts SubDirList() { return Rig::Texts(*rig.tricks.SubDirList()); }
  Rig rig;
};

TEST_F(Walker, ListModeChoosesTheListAndTheWalkRunsInFullInEveryMode) {
  struct Case {
    std::int16_t mode;
    Texts dir_list, sub_dir_list;
  };
  for (const Case& c : {Case{1, kExampleWalk, {}}, Case{0, {}, kExampleWalk}, Case{2, {}, {}}}) {
    Rig fresh;
    AddExampleTree(fresh.fs, u"C:\\start");
    DirWalk(fresh.tricks, Value(u"C:\\start"), c.mode);
    EXPECT_EQ(Rig::Texts(*fresh.tricks.DirList()), c.dir_list) << "mode " << c.mode;
    EXPECT_EQ(Rig::Texts(*fresh.tricks.SubDirList()), c.sub_dir_list) << "mode " << c.mode;
    EXPECT_EQ(fresh.fs.CountCalls(Service::ListFirst), 4u) << "every accepted directory is entered, mode " << c.mode;
    EXPECT_EQ(fresh.events.count(), 0u);
  }
}

TEST_F(Walker, AcceptsExactlySixteenAndFortyEightAndLeavesOtherSubtreesAlone) {
  struct Case {
    std::uint32_t attributes;
    bool accepted;
  };
  for (const Case& c : {Case{16, true}, Case{48, true}, Case{17, false}, Case{18, false}, Case{20, false},
                        Case{49, false}, Case{32, false}}) {
    Rig fresh;
    fresh.fs.AddDirectory(u"C:\\t\\X\\Inner");
    fresh.fs.SetAttributes(u"C:\\t\\X", c.attributes);
    DirWalk(fresh.tricks, Value(u"C:\\t"), 1);
    const Texts expected = c.accepted ? Texts{u"C:\\t\\X", u"C:\\t\\X\\Inner"} : Texts{};
    EXPECT_EQ(Rig::Texts(*fresh.tricks.DirList()), expected) << "attributes " << c.attributes;
    EXPECT_EQ(fresh.events.count(), 0u);
  }
}

TEST_F(Walker, AsksForTheAttributesTwiceAndAFailedLookAcceptsTheEntry) {
  rig.fs.AddDirectory(u"C:\\start\\RO", 17);
  // The first look at the file fails: it is added and entered, and no second look is taken.
  rig.fs.InjectFailure(Service::QueryAttributes, u"C:\\start\\file.txt", Injected(57), 1);
  // The first look at RO says 17, the second fails: accepted as well.
  rig.fs.InjectFailure(Service::QueryAttributes, u"C:\\start\\RO", Injected(71), 1, 1);
  Walk(1);
  EXPECT_EQ(DirList(), (Texts{u"C:\\start\\A", u"C:\\start\\A\\A1", u"C:\\start\\file.txt", u"C:\\start\\B",
                              u"C:\\start\\RO"}));
  // Entering the file fails to list it (76).
  EXPECT_EQ(EventNumbers(rig.events), (Numbers{57, failure::kPathNotFound, 71}));
  EXPECT_EQ(AttributeQueries(rig.fs, u"C:\\start\\file.txt"), 1u);
  EXPECT_EQ(AttributeQueries(rig.fs, u"C:\\start\\B"), 2u);
  EXPECT_EQ(AttributeQueries(rig.fs, u"C:\\start\\RO"), 2u);
}

TEST_F(Walker, ASecondWalkRecordsEachDuplicateAndStillDescends) {
  Walk(1);
  Walk(1);
  EXPECT_EQ(DirList(), kExampleWalk);
  EXPECT_EQ(EventNumbers(rig.events), Numbers(3, failure::kDuplicateKey));
}

TEST_F(Walker, AFailureEscapingALevelIsRecordedByTheLevelAboveWhichGoesOn) {
  rig.fs.AddDirectory(u"C:\\start\\A\\A2");
  // A number ErrorNum cannot hold: recording it fails, and that failure ends A's level.
  rig.fs.InjectFailure(Service::QueryAttributes, u"C:\\start\\A\\A1", Injected(40000));
  Walk(1);
  EXPECT_EQ(DirList(), (Texts{u"C:\\start\\A", u"C:\\start\\B"})) << "A2 is not walked, B is";
  EXPECT_EQ(EventNumbers(rig.events), Numbers{failure::kOverflow});
}

TEST_F(Walker, AFailureEscapingTheStartLevelLeavesTheWalk) {
  rig.fs.InjectFailure(Service::ListNext, u"C:\\start\\", Injected(-40000), 1, 2);
  EXPECT_THROW(Walk(1), EscapedFailure);
  EXPECT_EQ(DirList(), (Texts{u"C:\\start\\A", u"C:\\start\\A\\A1"}));
  EXPECT_EQ(rig.events.count(), 0u);
}

TEST_F(Walker, AFailingListNextEndsThatDirectoryOnce) {
  // ".", ".." and A go through; the step after coming back from A fails, and would every time.
  rig.fs.InjectFailure(Service::ListNext, u"C:\\start\\", Injected(57), -1, 2);
  Walk(1);
  EXPECT_EQ(DirList(), (Texts{u"C:\\start\\A", u"C:\\start\\A\\A1"}));
  EXPECT_EQ(EventNumbers(rig.events), Numbers{57});
}

TEST_F(Walker, ResultsStayRightWhenAnEventHandlerStartsAListingOfItsOwn) {
  rig.fs.AddFile(u"C:\\other\\x.txt");
  rig.fs.AddFile(u"C:\\other\\y.txt");
  ASSERT_TRUE(rig.tricks.DirList()->Add(Value(u"C:\\start\\A"), Text(u"C:\\start\\A")).ok());
  // The file is accepted through a failed look; entering it fails; both events list C:\other.
  rig.fs.InjectFailure(Service::QueryAttributes, u"C:\\start\\file.txt", Injected(57), 1);
  rig.events.handler = [this] {
    Value dir(u"C:\\other");
    FileScanSimple(rig.tricks, dir, Value(u"*"));
  };
  Walk(1);
  EXPECT_EQ(DirList(), (Texts{u"C:\\start\\A", u"C:\\start\\A\\A1", u"C:\\start\\file.txt", u"C:\\start\\B"}));
  EXPECT_EQ(EventNumbers(rig.events), (Numbers{failure::kDuplicateKey, 57, failure::kPathNotFound}));
  EXPECT_EQ(Rig::Texts(*rig.tricks.FileList()).size(), 6u) << "the handler's listings ran";
}

TEST_F(Walker, CountsOneReadPerDirectoryAndTheLogicalCallsOfRestartingAfterEachDescent) {
  Walk(1);
  // start: 5 entries, A at 3 and B at 5: 1 + 5 + 3 + 5. A: 3 entries, A1 at 3: 1 + 3 + 3. A1, B: 1 + 2.
  EXPECT_EQ(LogicalListingCalls(rig.fs), 14u + 7u + 3u + 3u);
  EXPECT_EQ(rig.fs.PhysicalReads(), 4u);
}

TEST_F(Walker, ADirectoryWithoutSubDirectoriesCostsOnePlusNCallsAndAddsNothing) {
  rig.fs.AddFile(u"C:\\flat\\a");
  rig.fs.AddFile(u"C:\\flat\\b");
  rig.fs.AddFile(u"C:\\flat\\c");
  rig.fs.ClearLog();
  Walk(1, Value(u"C:\\flat"));
  EXPECT_TRUE(DirList().empty());
  EXPECT_EQ(rig.fs.CountCalls(Service::ListFirst), 1u);
  EXPECT_EQ(rig.fs.CountCalls(Service::ListNext), 5u);
  EXPECT_EQ(LogicalListingCalls(rig.fs), 1u + 5u);
  EXPECT_EQ(rig.events.count(), 0u);
}

TEST_F(Walker, FortyThousandEntriesInOneDirectoryListWithoutOverflow) {
  rig.fs.AddDirectory(u"C:\\big\\first");
  for (int i = 0; i < 40000; ++i) rig.fs.AddFile(u"C:\\big\\f" + Decimal(i));
  rig.fs.AddDirectory(u"C:\\big\\last");
  rig.fs.ClearLog();
  Walk(1, Value(u"C:\\big"));
  EXPECT_EQ(DirList(), (Texts{u"C:\\big\\first", u"C:\\big\\last"}));
  EXPECT_EQ(rig.events.count(), 0u);
  EXPECT_EQ(rig.fs.PhysicalReads(), 3u);
  // big: 40004 entries, first at 3 and last at 40004; each empty sub-directory 1 + 2.
  EXPECT_EQ(LogicalListingCalls(rig.fs), (1u + 40004u + 3u + 40004u) + 3u + 3u);
}

TEST_F(Walker, TwoThousandLevelsAreWalkedInPreOrder) {
  Text path = u"C:\\deep";
  Texts expected;
  for (int level = 0; level < 2000; ++level) {
    path += u"\\d";
    expected.push_back(path);
  }
  rig.fs.AddDirectory(path);
  rig.fs.AddDirectory(u"C:\\deep\\e");
  expected.push_back(u"C:\\deep\\e");
  Walk(1, Value(u"C:\\deep"));
  EXPECT_EQ(DirList(), expected);
  EXPECT_EQ(rig.events.count(), 0u);
}

}  // namespace
}  // namespace pallwick::testing

// The directory walker on the in-memory file system.

#include "listing/file_listing.h"
#include "listing/walker.h"
#include "listing_support.h"

namespace pallwick::testing {
namespace {

// Pre-order, with A1 directly after its parent and before B. file.txt, "." and ".." are seen by
// the walker but do not belong in the result.
const Texts kExampleWalk{u"C:\\start\\A", u"C:\\start\\A\\A1", u"C:\\start\\B"};

class Walker : public ::testing::Test {
 protected:
  void SetUp() override { AddExampleTree(rig.tree, u"C:\\start"); }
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
  // Mode 1 fills DirList, 0 fills SubDirList, and 2 fills neither.
  for (const Case& c : {Case{1, kExampleWalk, {}}, Case{0, {}, kExampleWalk}, Case{2, {}, {}}}) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
    Rig fresh;
    AddExampleTree(fresh.tree, u"C:\\start");
    DirWalk(fresh.tricks, Value(u"C:\\start"), c.mode);
    EXPECT_EQ(Rig::Texts(*fresh.tricks.DirList()), c.dir_list);
    EXPECT_EQ(Rig::Texts(*fresh.tricks.SubDirList()), c.sub_dir_list);
    // The start directory, A, A1 and B. The count is the same for mode 2, so descending does not
    // depend on the entry having been stored.
    EXPECT_EQ(fresh.log.CountCalls(Service::ReadListing), 4u) << "every accepted directory is entered";
    EXPECT_EQ(fresh.events.count(), 0u);
  }
}

TEST_F(Walker, AcceptsExactlySixteenAndFortyEightAndLeavesOtherSubtreesAlone) {
  struct Case {
    std::uint32_t attributes;
    bool accepted;
  };
  // The whole value is compared, not one bit: 17, 18, 20 and 49 all contain 16 and are still
  // turned away.
  for (const Case& c : {Case{16, true}, Case{48, true}, Case{17, false}, Case{18, false}, Case{20, false},
                        Case{49, false}, Case{32, false}}) {
    SCOPED_TRACE(::testing::Message() << "attributes " << c.attributes);
    Rig fresh;
    // Inner has ordinary attributes, so its absence shows that a rejected directory takes its
    // whole subtree with it.
    fresh.tree.AddDirectory(u"C:\\t\\X\\Inner");
    fresh.tree.SetAttributes(u"C:\\t\\X", c.attributes);
    DirWalk(fresh.tricks, Value(u"C:\\t"), 1);
    const Texts expected = c.accepted ? Texts{u"C:\\t\\X", u"C:\\t\\X\\Inner"} : Texts{};
    EXPECT_EQ(Rig::Texts(*fresh.tricks.DirList()), expected);
    EXPECT_EQ(fresh.events.count(), 0u);
  }
}

TEST(WalkerLooks, BothLooksAreTakenAndEitherCanAcceptWhereTheReaderAnswersThemDifferently) {
  struct Case {
    std::uint32_t first, second;
    bool accepted;
  };
  // The first look accepts 16 only and the second 48 only, which is why 48 followed by 16 is
  // refused although each value is acceptable to the other look.
  for (const Case& c : {Case{16, 0, true}, Case{0, 48, true}, Case{48, 16, false}, Case{17, 17, false}}) {
    SCOPED_TRACE(::testing::Message() << "attributes " << c.first << " then " << c.second);
    Rig fresh;
    fresh.tree.AddDirectory(u"C:\\t\\X\\Inner");
    fresh.log.ScriptAttributes(u"C:\\t\\X", {c.first, c.second});
    DirWalk(fresh.tricks, Value(u"C:\\t"), 1);
    const Texts expected = c.accepted ? Texts{u"C:\\t\\X", u"C:\\t\\X\\Inner"} : Texts{};
    EXPECT_EQ(Rig::Texts(*fresh.tricks.DirList()), expected);
    // Two queries even where the first look has already accepted the directory.
    EXPECT_EQ(AttributeQueries(fresh, u"C:\\t\\X"), 2u);
  }
}

TEST_F(Walker, WhereTheListingRecordsFactsBothLooksAreAnsweredFromIt) {
  rig.tree.RecordFacts(true);
  Walk(1);
  EXPECT_EQ(DirList(), kExampleWalk);
  EXPECT_EQ(rig.log.CountCalls(Service::ReadAttributes), 0u);
}

TEST_F(Walker, AsksForTheAttributesTwiceAndAFailedLookAcceptsTheEntry) {
  // 17 passes neither look, so RO can get into the list only through a failed one.
  rig.tree.AddDirectory(u"C:\\start\\RO", 17);
  // The first look at the file fails: it is added and entered, and no second look is taken.
  rig.log.InjectFailure(Service::ReadAttributes, u"C:\\start\\file.txt", Injected(57), 1);
  // The first look at RO says 17, the second fails: accepted as well.
  rig.log.InjectFailure(Service::ReadAttributes, u"C:\\start\\RO", Injected(71), 1, 1);
  Walk(1);
  EXPECT_EQ(DirList(), (Texts{u"C:\\start\\A", u"C:\\start\\A\\A1", u"C:\\start\\file.txt", u"C:\\start\\B",
                              u"C:\\start\\RO"}));
  // Entering the file fails to list it (76).
  EXPECT_EQ(EventNumbers(rig.events), (Numbers{57, failure::kPathNotFound, 71}));
  EXPECT_EQ(AttributeQueries(rig, u"C:\\start\\file.txt"), 1u);
  EXPECT_EQ(AttributeQueries(rig, u"C:\\start\\B"), 2u);
  EXPECT_EQ(AttributeQueries(rig, u"C:\\start\\RO"), 2u);
}

TEST_F(Walker, ASecondWalkRecordsEachDuplicateAndStillDescends) {
  Walk(1);
  Walk(1);
  EXPECT_EQ(DirList(), kExampleWalk);
  // One for each of A, A1 and B. A1 is reached only through A, so the duplicate at A did not stop
  // the descent.
  EXPECT_EQ(EventNumbers(rig.events), Numbers(3, failure::kDuplicateKey));
}

TEST_F(Walker, AFailureEscapingALevelIsRecordedByTheLevelAboveWhichGoesOn) {
  rig.tree.AddDirectory(u"C:\\start\\A\\A2");
  // A number ErrorNum cannot hold: recording it fails, and that failure ends A's level.
  rig.log.InjectFailure(Service::ReadAttributes, u"C:\\start\\A\\A1", Injected(40000));
  Walk(1);
  EXPECT_EQ(DirList(), (Texts{u"C:\\start\\A", u"C:\\start\\B"})) << "A2 is not walked, B is";
  // The start level records the overflow that ended A's level, not 40000. A1 is missing from the
  // list as well, because the failure escaped before it could be added.
  EXPECT_EQ(EventNumbers(rig.events), Numbers{failure::kOverflow});
}

TEST_F(Walker, AFailureEscapingTheStartLevelLeavesTheWalk) {
  // -40000 lies below the 16-bit range just as 40000 lies above it. The break comes when the start
  // level continues after A, where there is no level above to record it.
  rig.log.InjectBreak(u"C:\\start\\", 3, Injected(-40000), 1);
  EXPECT_THROW(Walk(1), EscapedFailure);
  EXPECT_EQ(DirList(), (Texts{u"C:\\start\\A", u"C:\\start\\A\\A1"}));
  EXPECT_EQ(rig.events.count(), 0u);
}

TEST_F(Walker, AFailingListNextEndsThatDirectoryOnce) {
  // ".", ".." and A go through; the step after coming back from A fails, and would every time.
  rig.log.InjectBreak(u"C:\\start\\", 3, Injected(57), -1);
  Walk(1);
  EXPECT_EQ(DirList(), (Texts{u"C:\\start\\A", u"C:\\start\\A\\A1"}));
  // The injected failure would repeat on every step, so a single event shows that the level does
  // not try again. B is never reached.
  EXPECT_EQ(EventNumbers(rig.events), Numbers{57});
}

TEST_F(Walker, ResultsStayRightWhenAnEventHandlerStartsAListingOfItsOwn) {
  rig.tree.AddFile(u"C:\\other\\x.txt");
  rig.tree.AddFile(u"C:\\other\\y.txt");
  // A is already in the list, so the walk meets a duplicate key at its first directory and the
  // handler runs before the descent into A.
  ASSERT_TRUE(rig.tricks.DirList()->Add(Value(u"C:\\start\\A"), Text(u"C:\\start\\A")).ok());
  // The file is accepted through a failed look; entering it fails; both events list C:\other.
  rig.log.InjectFailure(Service::ReadAttributes, u"C:\\start\\file.txt", Injected(57), 1);
  rig.events.handler = [this] {
    Value dir(u"C:\\other");
    FileScanSimple(rig.tricks, dir, Value(u"*"));
  };
  Walk(1);
  EXPECT_EQ(DirList(), (Texts{u"C:\\start\\A", u"C:\\start\\A\\A1", u"C:\\start\\file.txt", u"C:\\start\\B"}));
  EXPECT_EQ(EventNumbers(rig.events), (Numbers{failure::kDuplicateKey, 57, failure::kPathNotFound}));
  // Three events, each listing x.txt and y.txt.
  EXPECT_EQ(Rig::Texts(*rig.tricks.FileList()).size(), 6u) << "the handler's listings ran";
}

TEST_F(Walker, CountsOneReadPerDirectoryAndTheLogicalCallsOfRestartingAfterEachDescent) {
  Walk(1);
  // start: 5 entries, A at 3 and B at 5: 1 + 5 + 3 + 5. A: 3 entries, A1 at 3: 1 + 3 + 3. A1, B: 1 + 2.
  EXPECT_EQ(LogicalListingCalls(rig), 14u + 7u + 3u + 3u);
  // The formula above gives 27 calls, while each of the four directories is physically read once.
  EXPECT_EQ(rig.log.PhysicalReads(), 4u);
}

TEST_F(Walker, ADirectoryWithoutSubDirectoriesCostsOnePlusNCallsAndAddsNothing) {
  rig.tree.AddFile(u"C:\\flat\\a");
  rig.tree.AddFile(u"C:\\flat\\b");
  rig.tree.AddFile(u"C:\\flat\\c");
  rig.ClearLog();
  Walk(1, Value(u"C:\\flat"));
  EXPECT_TRUE(DirList().empty());
  EXPECT_EQ(rig.log.CountCalls(Service::ReadListing), 1u);
  // The entries are ".", "..", a, b and c. The start yields the first, four steps yield the
  // others, and a fifth finds the end.
  EXPECT_EQ(rig.files.Tally().steps, 5u);
  EXPECT_EQ(LogicalListingCalls(rig), 1u + 5u);
  EXPECT_EQ(rig.events.count(), 0u);
}

TEST_F(Walker, FortyThousandEntriesInOneDirectoryListWithoutOverflow) {
  rig.tree.AddDirectory(u"C:\\big\\first");
  // More than a signed 16-bit counter can hold (32767). The directory after the files makes the
  // walker accept an entry beyond that position.
  for (int i = 0; i < 40000; ++i) rig.tree.AddFile(u"C:\\big\\f" + Decimal(i));
  rig.tree.AddDirectory(u"C:\\big\\last");
  rig.ClearLog();
  Walk(1, Value(u"C:\\big"));
  EXPECT_EQ(DirList(), (Texts{u"C:\\big\\first", u"C:\\big\\last"}));
  EXPECT_EQ(rig.events.count(), 0u);
  EXPECT_EQ(rig.log.PhysicalReads(), 3u);
  // big: 40004 entries, first at 3 and last at 40004; each empty sub-directory 1 + 2.
  EXPECT_EQ(LogicalListingCalls(rig), (1u + 40004u + 3u + 40004u) + 3u + 3u);
}

TEST_F(Walker, TwoThousandLevelsAreWalkedInPreOrder) {
  Text path = u"C:\\deep";
  Texts expected;
  for (int level = 0; level < 2000; ++level) {
    path += u"\\d";
    expected.push_back(path);
  }
  // Adding the deepest path creates all 2000 levels, and the path grows to 4007 characters.
  rig.tree.AddDirectory(path);
  // A sibling at the top: it is listed last only if the walker comes all the way back up and goes
  // on where it left the start directory.
  rig.tree.AddDirectory(u"C:\\deep\\e");
  expected.push_back(u"C:\\deep\\e");
  Walk(1, Value(u"C:\\deep"));
  EXPECT_EQ(DirList(), expected);
  EXPECT_EQ(rig.events.count(), 0u);
}

}  // namespace
}  // namespace pallwick::testing

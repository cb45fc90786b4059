// FileScanRecursive on the in-memory file system.

#include <utility>

#include "listing/recursive_file_listing.h"
#include "listing_support.h"

namespace pallwick::testing {
namespace {

const Texts kTreeFiles{u"C:\\tree\\a.txt",           u"C:\\tree\\b.txt",         u"C:\\tree\\one\\c.txt",
                       u"C:\\tree\\one\\d.txt",      u"C:\\tree\\one\\deep\\e.txt", u"C:\\tree\\two.md\\f.txt",
                       u"C:\\tree\\sub.txt\\g.txt"};

// Each directory's files come in the order added; two.md does not match the filter but is searched,
// sub.txt matches it but is a directory.
class RecursiveListing : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.tree.AddFile(u"C:\\tree\\a.txt");
    rig.tree.AddDirectory(u"C:\\tree\\one");
    rig.tree.AddFile(u"C:\\tree\\b.txt");
    rig.tree.AddFile(u"C:\\tree\\other.md");
    rig.tree.AddFile(u"C:\\tree\\one\\c.txt");
    rig.tree.AddFile(u"C:\\tree\\one\\d.txt");
    rig.tree.AddFile(u"C:\\tree\\one\\deep\\e.txt");
    rig.tree.AddFile(u"C:\\tree\\two.md\\f.txt");
    rig.tree.AddFile(u"C:\\tree\\sub.txt\\g.txt");
  }
  void Scan(Value dir = Value(u"C:\\tree")) { FileScanRecursive(rig.tricks, dir, Value(u"*.txt")); }
  Texts FileList() { return Rig::Texts(*rig.tricks.FileList()); }
  // FileList refuses these entries (failure 70).
  std::shared_ptr<StubbornCollection> Refusing(std::set<Text> items) {
    auto list = std::make_shared<StubbornCollection>();
    list->refused_items = std::move(items);
    rig.tricks.SetFileList(list);
    return list;
  }
  Rig rig;
};

TEST_F(RecursiveListing, ListsTheStartDirectoryFirstThenEachSubDirectoryInPreOrder) {
  Value dir(u"C:\\tree\\");
  FileScanRecursive(rig.tricks, dir, Value(u"*.txt"));
  EXPECT_EQ(FileList(), kTreeFiles);
  EXPECT_EQ(dir, Value(u"C:\\tree"));
  EXPECT_EQ(Rig::Texts(*rig.tricks.SubDirList()),
            (Texts{u"C:\\tree", u"C:\\tree\\one", u"C:\\tree\\one\\deep", u"C:\\tree\\two.md", u"C:\\tree\\sub.txt"}))
      << "kept until the next call";
  EXPECT_EQ(rig.events.count(), 0u);
}

TEST_F(RecursiveListing, TwoCallsAppendTwiceWithoutMeetingTheEarlierKeys) {
  Scan();
  Scan();
  Texts twice = kTreeFiles;
  twice.insert(twice.end(), kTreeFiles.begin(), kTreeFiles.end());
  EXPECT_EQ(FileList(), twice);
  EXPECT_EQ(rig.events.count(), 0u);
}

TEST_F(RecursiveListing, NoMatchAddsNothingAndRecordsNothing) {
  Value dir(u"C:\\tree");
  FileScanRecursive(rig.tricks, dir, Value(u"*.none"));
  EXPECT_TRUE(FileList().empty());
  EXPECT_EQ(rig.events.count(), 0u);
}

TEST_F(RecursiveListing, ANullStartIsRecordedAndJoinsAsEmptyText) {
  rig.tree.AddFile(u"C:\\top.txt");
  Scan(Value(Null{}));
  Texts expected{u"\\top.txt"};
  for (const Text& file : kTreeFiles) expected.push_back(file.substr(2));
  EXPECT_EQ(FileList(), expected);
  EXPECT_EQ(EventNumbers(rig.events), Numbers{failure::kInvalidUseOfNull});
}

TEST_F(RecursiveListing, BeforeTheSwitchAFailedFirstAdditionLeavesTheDirectoryGoingOn) {
  Refusing({u"C:\\tree\\a.txt"});
  Scan();
  EXPECT_EQ(FileList(), Texts(kTreeFiles.begin() + 1, kTreeFiles.end()));
  EXPECT_EQ(EventNumbers(rig.events), Numbers{70});
}

TEST_F(RecursiveListing, AfterTheSwitchAFailureIsRecordedAndCostsTheRestOfItsDirectory) {
  Refusing({u"C:\\tree\\one\\c.txt"});
  Scan();
  EXPECT_EQ(FileList(), (Texts{u"C:\\tree\\a.txt", u"C:\\tree\\b.txt", u"C:\\tree\\one\\deep\\e.txt",
                               u"C:\\tree\\two.md\\f.txt", u"C:\\tree\\sub.txt\\g.txt"}));
  EXPECT_EQ(EventNumbers(rig.events), Numbers{70});
}

TEST_F(RecursiveListing, AFailedSecondFetchAddsNoDuplicateAndStillPassesTheSwitch) {
  rig.log.InjectBreak(u"C:\\tree\\*.txt", 1, Injected(57), 1);
  // c.txt is the first name of its directory: refused after the switch, d.txt is skipped with it.
  Refusing({u"C:\\tree\\one\\c.txt"});
  Scan();
  EXPECT_EQ(FileList(), (Texts{u"C:\\tree\\a.txt", u"C:\\tree\\one\\deep\\e.txt", u"C:\\tree\\two.md\\f.txt",
                               u"C:\\tree\\sub.txt\\g.txt"}));
  EXPECT_EQ(EventNumbers(rig.events), (Numbers{57, 70}));
}

TEST_F(RecursiveListing, EveryFailureAfterTheSwitchIsRecordedAndTheCallReturnsNormally) {
  Refusing({u"C:\\tree\\one\\c.txt", u"C:\\tree\\one\\deep\\e.txt"});
  rig.log.InjectFailure(Service::ReadListing, u"C:\\tree\\two.md\\*.txt", Injected(71));
  Scan();
  EXPECT_EQ(FileList(), (Texts{u"C:\\tree\\a.txt", u"C:\\tree\\b.txt", u"C:\\tree\\sub.txt\\g.txt"}));
  EXPECT_EQ(EventNumbers(rig.events), (Numbers{70, 70, 71}));
}

TEST_F(RecursiveListing, AfterTheSwitchAMissingDirectoryEntryIsSkippedNotListedWithTheOldPattern) {
  rig.tree.AddFile(u"C:\\small\\s.txt");
  Refusing({u"C:\\tree\\b.txt"});
  bool nested = false;
  rig.events.handler = [&] {
    if (std::exchange(nested, true)) return;
    Value small(u"C:\\small");
    FileScanRecursive(rig.tricks, small, Value(u"*.txt"));  // leaves SubDirList holding C:\small alone
  };
  Scan();
  EXPECT_EQ(FileList(), (Texts{u"C:\\tree\\a.txt", u"C:\\small\\s.txt"}));
  EXPECT_EQ(EventNumbers(rig.events), (Numbers{70, 9, 9, 9, 9}));
  std::size_t tree_listings = 0;
  for (const auto& call : rig.log.Calls())
    if (call.service == Service::ReadListing && call.argument == u"C:\\tree\\*.txt") ++tree_listings;
  EXPECT_EQ(tree_listings, 1u);
}

TEST_F(RecursiveListing, AFailureThatCannotBeRecordedReachesTheCaller) {
  rig.log.InjectBreak(u"C:\\tree\\one\\*.txt", 1, Injected(40000));
  Value dir(u"C:\\tree");
  EXPECT_THROW(FileScanRecursive(rig.tricks, dir, Value(u"*.txt")), EscapedFailure);
  EXPECT_EQ(FileList(), (Texts{u"C:\\tree\\a.txt", u"C:\\tree\\b.txt", u"C:\\tree\\one\\c.txt"}));
  EXPECT_EQ(rig.events.count(), 0u);
}

TEST_F(RecursiveListing, AFailureEscapingTheWalkIsRecordedBeforeTheFilesAreListed) {
  rig.log.InjectFailure(Service::ReadListing, u"C:\\tree\\", Injected(40000));
  Scan();
  EXPECT_EQ(FileList(), (Texts{u"C:\\tree\\a.txt", u"C:\\tree\\b.txt"}));
  EXPECT_EQ(EventNumbers(rig.events), Numbers{failure::kOverflow});
}

// Every file of the fixture, in the order "*.*" lists them.
const Texts kEveryTreeFile{u"C:\\tree\\a.txt",       u"C:\\tree\\b.txt",         u"C:\\tree\\other.md",
                           u"C:\\tree\\one\\c.txt",  u"C:\\tree\\one\\d.txt",    u"C:\\tree\\one\\deep\\e.txt",
                           u"C:\\tree\\two.md\\f.txt", u"C:\\tree\\sub.txt\\g.txt"};
constexpr std::size_t kTreeDirectories = 5;

// With the facts in its listings, as the platform's are, so that a read tells files from directories.
class OneReadListing : public RecursiveListing {
 protected:
  void SetUp() override {
    RecursiveListing::SetUp();
    rig.tree.RecordFacts(true);
  }
  void ScanEvery(const Value& filter) {
    Value dir(u"C:\\tree");
    FileScanRecursive(rig.tricks, dir, filter);
  }
};

TEST_F(OneReadListing, AFilterOfEveryNameReadsEachDirectoryOnceAndAnyOtherTwice) {
  rig.tree.AddFile(u"C:\\tree\\hidden.txt", 1, attribute::kArchive | attribute::kHidden);
  rig.tree.AddFile(u"C:\\tree\\one\\system.md", 1, attribute::kArchive | attribute::kSystem);
  const struct {
    Value filter;
    std::size_t reads;
    Texts listed;
  } cases[] = {
      {Value(u"*.*"), kTreeDirectories, kEveryTreeFile},
      {Value(u"*"), kTreeDirectories, kEveryTreeFile},
      {Value(u"*.txt"), 2 * kTreeDirectories, kTreeFiles},
      {Value(u"*.**"), 2 * kTreeDirectories, kEveryTreeFile},       // every name, but not in those words
      {OpaqueWithText(u"*.*"), 2 * kTreeDirectories, kEveryTreeFile},  // only a text is taken at its word
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.filter));
    rig.tricks.SetFileList(nullptr);
    rig.ClearLog();
    ScanEvery(c.filter);
    EXPECT_EQ(rig.log.PhysicalReads(), c.reads);
    EXPECT_EQ(FileList(), c.listed);
    EXPECT_EQ(rig.files.Tally().starts, 2 * kTreeDirectories) << "every directory still has its listing call";
  }
  EXPECT_EQ(rig.events.count(), 0u);
}

TEST_F(OneReadListing, OnceAFailureIsRecordedTheFilesAreReadAfreshAndSeeWhatASinkChanged) {
  rig.log.InjectFailure(Service::ReadListing, u"C:\\tree\\two.md\\", Injected(57), 1);
  rig.events.handler = [&] { rig.tree.AddFile(u"C:\\tree\\late.txt"); };  // after the walk read C:\tree
  ScanEvery(Value(u"*.*"));
  Texts expected = kEveryTreeFile;
  expected.insert(expected.begin() + 3, u"C:\\tree\\late.txt");
  EXPECT_EQ(FileList(), expected);
  EXPECT_EQ(EventNumbers(rig.events), Numbers{57});
  EXPECT_EQ(rig.log.PhysicalReads(), (kTreeDirectories - 1) + kTreeDirectories);
}

TEST_F(OneReadListing, AFailureInAFilePassSendsTheRemainingPassesToDisk) {
  Refusing({u"C:\\tree\\one\\c.txt"});
  rig.events.handler = [&] { rig.tree.AddFile(u"C:\\tree\\two.md\\late.txt"); };
  ScanEvery(Value(u"*"));
  EXPECT_EQ(FileList(), (Texts{u"C:\\tree\\a.txt", u"C:\\tree\\b.txt", u"C:\\tree\\other.md",
                               u"C:\\tree\\one\\deep\\e.txt", u"C:\\tree\\two.md\\f.txt",
                               u"C:\\tree\\two.md\\late.txt", u"C:\\tree\\sub.txt\\g.txt"}));
  EXPECT_EQ(EventNumbers(rig.events), Numbers{70});
  EXPECT_EQ(rig.log.PhysicalReads(), kTreeDirectories + 3) << "one\\deep, two.md and sub.txt read again";
}

TEST_F(OneReadListing, ASinkListingFromInsideAnEventSeesWhatItWouldWithTwoReads) {
  rig.tree.AddFile(u"C:\\small\\s.txt");
  Refusing({u"C:\\tree\\b.txt"});
  bool nested = false;
  rig.events.handler = [&] {
    if (std::exchange(nested, true)) return;
    Value small(u"C:\\small");
    FileScanRecursive(rig.tricks, small, Value(u"*.*"));  // leaves SubDirList holding C:\small alone
  };
  ScanEvery(Value(u"*.*"));
  EXPECT_EQ(FileList(), (Texts{u"C:\\tree\\a.txt", u"C:\\small\\s.txt"}));
  EXPECT_EQ(EventNumbers(rig.events), (Numbers{70, 9, 9, 9, 9}));
  EXPECT_EQ(rig.log.PhysicalReads(), kTreeDirectories + 1) << "the tree's passes took the walk's reads";
}

}  // namespace
}  // namespace pallwick::testing

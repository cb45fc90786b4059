// FileScanRecursive on the in-memory file system.

#include <algorithm>
#include <utility>

#include "listing/file_listing.h"
#include "listing/recursive_file_listing.h"
#include "listing_support.h"

namespace pallwick::testing {
namespace {

// The expected pre-order: the start directory's own files, then one, one\deep, two.md and sub.txt,
// each with its files together.
const Texts kTreeFiles{u"C:\\tree\\a.txt",           u"C:\\tree\\b.txt",         u"C:\\tree\\one\\c.txt",
                       u"C:\\tree\\one\\d.txt",      u"C:\\tree\\one\\deep\\e.txt", u"C:\\tree\\two.md\\f.txt",
                       u"C:\\tree\\sub.txt\\g.txt"};

// Each directory's files come in the order added; two.md does not match the filter but is searched,
// sub.txt matches it but is a directory.
class RecursiveListing : public ::testing::Test {
 protected:
  // deep, two.md and sub.txt are never added themselves; adding a file below them creates them.
  // Their position among the sub-directories follows from the order of these calls, so reordering
  // them changes the expected lists.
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
  // The directory is taken by value because FileScanRecursive writes the normalised text back,
  // which a test using this helper does not look at.
  void Scan(Value dir = Value(u"C:\\tree")) { FileScanRecursive(rig.tricks, dir, Value(u"*.txt")); }
  Texts FileList() { return Rig::Texts(*rig.tricks.FileList()); }
  // FileList refuses these entries (failure 70).
  std::shared_ptr<StubbornCollection> Refusing(std::set<Text> items) {
    auto list = std::make_shared<StubbornCollection>();
    list->refused_items = std::move(items);
    // Replaces FileList, so whatever was listed before is gone from it and the test starts from an
    // empty list.
    rig.tricks.SetFileList(list);
    return list;
  }
  Rig rig;
};

TEST_F(RecursiveListing, ListsTheStartDirectoryFirstThenEachSubDirectoryInPreOrder) {
  Value dir(u"C:\\tree\\");
  FileScanRecursive(rig.tricks, dir, Value(u"*.txt"));
  EXPECT_EQ(FileList(), kTreeFiles);
  // The caller's variable loses its trailing separator, as with FileScanSimple.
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
  // The second pass adds every path again. No event may be raised, so neither the files nor the
  // directories of the second call may collide with keys of the first.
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
  // Null joins as empty text, so the paths have no drive: dropping the first two characters turns
  // "C:\tree\a.txt" into "\tree\a.txt".
  for (const Text& file : kTreeFiles) expected.push_back(file.substr(2));
  EXPECT_EQ(FileList(), expected);
  EXPECT_EQ(EventNumbers(rig.events), Numbers{failure::kInvalidUseOfNull});
}

TEST_F(RecursiveListing, BeforeTheSwitchAFailedFirstAdditionLeavesTheDirectoryGoingOn) {
  Refusing({u"C:\\tree\\a.txt"});
  Scan();
  // Only a.txt is missing. b.txt, from the same directory, is still listed, in contrast to the
  // next test.
  EXPECT_EQ(FileList(), Texts(kTreeFiles.begin() + 1, kTreeFiles.end()));
  EXPECT_EQ(EventNumbers(rig.events), Numbers{70});
}

TEST_F(RecursiveListing, AfterTheSwitchAFailureIsRecordedAndCostsTheRestOfItsDirectory) {
  // c.txt is the first file of its directory, so d.txt goes with it. The sub-directory one\deep
  // has a pass of its own and is not affected.
  Refusing({u"C:\\tree\\one\\c.txt"});
  Scan();
  EXPECT_EQ(FileList(), (Texts{u"C:\\tree\\a.txt", u"C:\\tree\\b.txt", u"C:\\tree\\one\\deep\\e.txt",
                               u"C:\\tree\\two.md\\f.txt", u"C:\\tree\\sub.txt\\g.txt"}));
  EXPECT_EQ(EventNumbers(rig.events), Numbers{70});
}

TEST_F(RecursiveListing, AFailedSecondFetchAddsNoDuplicateAndStillPassesTheSwitch) {
  // The pattern ends in the filter, so this hits the file pass and not the walk, which lists
  // "C:\tree\". a.txt goes through and the fetch of b.txt fails, once.
  rig.log.InjectBreak(u"C:\\tree\\*.txt", 1, Injected(57), 1);
  // c.txt is the first name of its directory: refused after the switch, d.txt is skipped with it.
  Refusing({u"C:\\tree\\one\\c.txt"});
  Scan();
  EXPECT_EQ(FileList(), (Texts{u"C:\\tree\\a.txt", u"C:\\tree\\one\\deep\\e.txt", u"C:\\tree\\two.md\\f.txt",
                               u"C:\\tree\\sub.txt\\g.txt"}));
  // 57 comes from the start directory's pass and 70 from the pass of one, which is still reached.
  EXPECT_EQ(EventNumbers(rig.events), (Numbers{57, 70}));
}

TEST_F(RecursiveListing, EveryFailureAfterTheSwitchIsRecordedAndTheCallReturnsNormally) {
  Refusing({u"C:\\tree\\one\\c.txt", u"C:\\tree\\one\\deep\\e.txt"});
  // Here the listing itself cannot start, where the two refusals above fail inside a running one.
  // Both kinds cost that directory alone, so sub.txt is still searched.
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
    // The handler runs for every event. Without this guard each failure after the first would
    // start another nested scan.
    if (std::exchange(nested, true)) return;
    Value small(u"C:\\small");
    FileScanRecursive(rig.tricks, small, Value(u"*.txt"));  // leaves SubDirList holding C:\small alone
  };
  Scan();
  EXPECT_EQ(FileList(), (Texts{u"C:\\tree\\a.txt", u"C:\\small\\s.txt"}));
  // b.txt is refused during the first of five directory passes. The nested call then leaves one
  // entry in SubDirList, so positions 2 to 5 each fail with 9, which makes four.
  EXPECT_EQ(EventNumbers(rig.events), (Numbers{70, 9, 9, 9, 9}));
  std::size_t tree_listings = 0;
  for (const auto& call : rig.log.Calls())
    if (call.service == Service::ReadListing && call.argument == u"C:\\tree\\*.txt") ++tree_listings;
  // Going on with the previous pattern after a failed lookup would list C:\tree again and raise
  // this count.
  EXPECT_EQ(tree_listings, 1u);
}

TEST_F(RecursiveListing, AFailureThatCannotBeRecordedReachesTheCaller) {
  // Event numbers are 16-bit, at most 32767, so 40000 cannot be recorded and has to leave the
  // call. c.txt is listed before the break.
  rig.log.InjectBreak(u"C:\\tree\\one\\*.txt", 1, Injected(40000));
  Value dir(u"C:\\tree");
  EXPECT_THROW(FileScanRecursive(rig.tricks, dir, Value(u"*.txt")), EscapedFailure);
  EXPECT_EQ(FileList(), (Texts{u"C:\\tree\\a.txt", u"C:\\tree\\b.txt", u"C:\\tree\\one\\c.txt"}));
  EXPECT_EQ(rig.events.count(), 0u);
}

TEST_F(RecursiveListing, AFailureEscapingTheWalkIsRecordedBeforeTheFilesAreListed) {
  // The trailing separator aims this at the walk's read of the start directory, before a single
  // sub-directory is known.
  rig.log.InjectFailure(Service::ReadListing, u"C:\\tree\\", Injected(40000));
  Scan();
  EXPECT_EQ(FileList(), (Texts{u"C:\\tree\\a.txt", u"C:\\tree\\b.txt"}));
  // The recorded number is the overflow met while recording 40000, not 40000 itself. The scan then
  // goes on with the start directory alone.
  EXPECT_EQ(EventNumbers(rig.events), Numbers{failure::kOverflow});
}

// Every file of the fixture, in the order "*.*" lists them.
const Texts kEveryTreeFile{u"C:\\tree\\a.txt",       u"C:\\tree\\b.txt",         u"C:\\tree\\other.md",
                           u"C:\\tree\\one\\c.txt",  u"C:\\tree\\one\\d.txt",    u"C:\\tree\\one\\deep\\e.txt",
                           u"C:\\tree\\two.md\\f.txt", u"C:\\tree\\sub.txt\\g.txt"};
// C:\tree, one, one\deep, two.md and sub.txt. The read counts below are this number when the
// walk's reads serve the file passes too, and twice it when each pass reads again.
constexpr std::size_t kTreeDirectories = 5;

// With the facts in its listings, as the platform's are, so that a read tells files from directories,
// and a file whose generated short name the filters may match.
class OneReadListing : public RecursiveListing {
 protected:
  void SetUp() override {
    RecursiveListing::SetUp();
    rig.tree.AddFile(u"C:\\tree\\one\\page.html");
    // The long name ends in .html, so "*.htm" can find this file only through the short name.
    rig.tree.SetShortName(u"C:\\tree\\one\\page.html", u"PAGE~1.HTM");
    rig.tree.RecordFacts(true);
  }
  void ScanEvery(const Value& filter) {
    Value dir(u"C:\\tree");
    FileScanRecursive(rig.tricks, dir, filter);
  }
  struct Scanned {
    Texts listed;
    Numbers events;
    std::size_t reads;
  };
  // A scan for `filter` into whatever FileList holds, with the facts in the listings or without them,
  // which makes every file pass read its directory again.
  Scanned Fresh(const Value& filter, bool facts) {
    // Events and log are cleared so that the result speaks for this scan alone. FileList is left
    // as it is, so a caller that wants an empty list sets one first.
    rig.events.seen.clear();
    rig.ClearLog();
    rig.tree.RecordFacts(facts);
    ScanEvery(filter);
    return {FileList(), EventNumbers(rig.events), rig.log.PhysicalReads()};
  }
};

TEST_F(OneReadListing, AFilterOfStarsAndLiteralsReadsEachDirectoryOnceAndListsWhatTwoReadsList) {
  // Both names match several of the filters below but appear in no expected list, so the
  // in-process matching has to apply the same attribute rule as the separate read.
  rig.tree.AddFile(u"C:\\tree\\hidden.txt", 1, attribute::kArchive | attribute::kHidden);
  rig.tree.AddFile(u"C:\\tree\\one\\system.md", 1, attribute::kArchive | attribute::kSystem);
  Texts every = kEveryTreeFile;
  // Position 5 is one\deep\e.txt. page.html was added to one last, so it belongs after d.txt and
  // ahead of deep's files.
  every.insert(every.begin() + 5, u"C:\\tree\\one\\page.html");
  const struct {
    Value filter;
    std::size_t reads;
    // For "*e*.*t*" page.html and e.txt qualify, while other.md has its e but no t after the dot.
    Texts listed;
  } cases[] = {
      {Value(u"*.*"), kTreeDirectories, every},
      {Value(u"*"), kTreeDirectories, every},
      {Value(u"**"), kTreeDirectories, every},
      {Value(u"*.**"), kTreeDirectories, every},  // every name, in other words: the platform's trailing stars
      {Value(u"*.txt"), kTreeDirectories, kTreeFiles},
      {Value(u"*.TXT"), kTreeDirectories, kTreeFiles},
      {Value(u"*.htm"), kTreeDirectories, {u"C:\\tree\\one\\page.html"}},  // by its short name
      {Value(u"*e*.*t*"), kTreeDirectories, {u"C:\\tree\\one\\page.html", u"C:\\tree\\one\\deep\\e.txt"}},
      {Value(u"other.md"), kTreeDirectories, {u"C:\\tree\\other.md"}},
      {Value(u"?.txt"), 2 * kTreeDirectories, kTreeFiles},  // the platform's alone to answer
      {Value(u"*."), 2 * kTreeDirectories, every},
      {Value(u"a..txt"), 2 * kTreeDirectories, {}},
      // The entries name the pass's directory; the passes of directories without a "deep" record 76.
      {Value(u"deep\\*"), 2 * kTreeDirectories, {u"C:\\tree\\one\\e.txt"}},
      {Value(u""), 2 * kTreeDirectories, every},
      {OpaqueWithText(u"*.*"), 2 * kTreeDirectories, every},  // only a text is taken at its word
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.filter));
    // Drops the list of the previous scan; the next use of FileList creates an empty one.
    rig.tricks.SetFileList(nullptr);
    const Scanned once = Fresh(c.filter, true);
    EXPECT_EQ(once.reads, c.reads);
    EXPECT_EQ(once.listed, c.listed);
    // Starts are counted even when no physical read follows, so 10 here with 5 reads means the
    // second five were answered from what the walk had read.
    EXPECT_EQ(rig.files.Tally().starts, 2 * kTreeDirectories) << "every directory still has its listing call";
    rig.tricks.SetFileList(nullptr);
    // The reference run: without facts each pass reads again, and the saving run must give the
    // same files and the same events.
    const Scanned twice = Fresh(c.filter, false);
    EXPECT_EQ(twice.reads, 2 * kTreeDirectories);
    EXPECT_EQ(once.listed, twice.listed);
    EXPECT_EQ(once.events, twice.events);
  }
}

TEST_F(OneReadListing, TheWalkAsksForShortNamesOnlyWhenTheFilterCanMatchByThem) {
  // "*.txt" is matched in-process and may hit a short name. "*.*" takes every name, so short names
  // add nothing. "?.txt" is not matched from the walk's reads, so asking for them would be wasted.
  const struct {
    const char16_t* filter;
    ShortNames asked;
  } cases[] = {{u"*.txt", ShortNames::kRead}, {u"*.*", ShortNames::kLeftOut}, {u"?.txt", ShortNames::kLeftOut}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.filter)));
    Fresh(Value(c.filter), true);
    std::size_t walk_reads = 0;
    for (const auto& call : rig.log.Calls()) {
      if (call.service != Service::ReadListing) continue;
      // The walk lists with an empty filter and its argument ends in the separator; a file pass
      // ends in the filter text.
      const bool of_the_walk = call.argument.back() == u'\\';
      walk_reads += of_the_walk;
      EXPECT_EQ(call.short_names, of_the_walk ? c.asked : ShortNames::kLeftOut)
          << ::testing::PrintToString(call.argument);
    }
    // Keeps the loop honest: without walk reads in the log the check above would have nothing to
    // test.
    EXPECT_EQ(walk_reads, kTreeDirectories);
  }
}

// The failures and nested calls below give what two reads give, for a filter of every name and for one
// matched in-process alike.
struct FilterAndFiles {
  const char16_t* filter;
  Texts files;     // what it lists of the fixture
  Text top_last;   // the last of them in the start directory
};
const FilterAndFiles kOneReadFilters[] = {
    {u"*.*", {u"C:\\tree\\a.txt", u"C:\\tree\\b.txt", u"C:\\tree\\other.md", u"C:\\tree\\one\\c.txt",
              u"C:\\tree\\one\\d.txt", u"C:\\tree\\one\\page.html", u"C:\\tree\\one\\deep\\e.txt",
              u"C:\\tree\\two.md\\f.txt", u"C:\\tree\\sub.txt\\g.txt"},
     u"C:\\tree\\other.md"},
    {u"*.TXT", kTreeFiles, u"C:\\tree\\b.txt"},
};

// `files` less those `leaving_out` names, plus `added` after `after`.
Texts Edited(Texts files, const std::set<Text>& leaving_out, const Text& after = {}, const Text& added = {}) {
  // The removal comes first, so `after` must not be among the names left out: the new file goes
  // directly behind it.
  std::erase_if(files, [&](const Text& file) { return leaving_out.count(file) > 0; });
  if (!added.empty()) files.insert(std::find(files.begin(), files.end(), after) + 1, added);
  return files;
}

TEST_F(OneReadListing, OnceAFailureIsRecordedTheFilesAreReadAfreshAndSeeWhatASinkChanged) {
  for (const auto& c : kOneReadFilters) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.filter)));
    // The handler of the previous round left late.txt in the tree, where the walk would already
    // find it and prove nothing.
    rig.tree.Remove(u"C:\\tree\\late.txt");
    rig.log.InjectFailure(Service::ReadListing, u"C:\\tree\\two.md\\", Injected(57), 1);
    rig.events.handler = [&] { rig.tree.AddFile(u"C:\\tree\\late.txt"); };  // after the walk read C:\tree
    rig.tricks.SetFileList(nullptr);
    const Scanned scanned = Fresh(Value(c.filter), true);
    // late.txt was created after the walk had read C:\tree, so it can only be listed if the file
    // pass went back to disk.
    EXPECT_EQ(scanned.listed, Edited(c.files, {}, c.top_last, u"C:\\tree\\late.txt"));
    EXPECT_EQ(scanned.events, Numbers{57});
    // Four of the walk's reads succeed, the one of two.md fails and is not counted, and all five
    // file passes read: 9.
    EXPECT_EQ(scanned.reads, (kTreeDirectories - 1) + kTreeDirectories);
  }
}

TEST_F(OneReadListing, AFailureInAFilePassSendsTheRemainingPassesToDisk) {
  for (const auto& c : kOneReadFilters) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.filter)));
    rig.tree.Remove(u"C:\\tree\\two.md\\late.txt");
    // Also gives each round a new, empty FileList.
    Refusing({u"C:\\tree\\one\\c.txt"});
    rig.events.handler = [&] { rig.tree.AddFile(u"C:\\tree\\two.md\\late.txt"); };
    const Scanned scanned = Fresh(Value(c.filter), true);
    // What the refusal of c.txt costs: the rest of its directory. For "*.TXT" page.html was never
    // expected, and leaving it out changes nothing.
    const std::set<Text> rest_of_one{u"C:\\tree\\one\\c.txt", u"C:\\tree\\one\\d.txt", u"C:\\tree\\one\\page.html"};
    EXPECT_EQ(scanned.listed,
              Edited(c.files, rest_of_one, u"C:\\tree\\two.md\\f.txt", u"C:\\tree\\two.md\\late.txt"));
    EXPECT_EQ(scanned.events, Numbers{70});
    // The passes of C:\tree and one were served from the walk before the failure; the three after
    // it read for themselves, 5 + 3 = 8.
    EXPECT_EQ(scanned.reads, kTreeDirectories + 3) << "one\\deep, two.md and sub.txt read again";
  }
}

TEST_F(OneReadListing, ASinksOwnListingDuringTheWalkReadsForItsOwnFilter) {
  // The walk fails in two.md after it read C:\\tree; the sink lists C:\\tree for another filter then.
  rig.log.InjectFailure(Service::ReadListing, u"C:\\tree\\two.md\\", Injected(57), 1);
  Texts seen_by_sink;
  rig.events.handler = [&] {
    auto own = std::make_shared<KeyedCollection>();
    const auto list = rig.tricks.FileList();
    // The sink's names go into a list of its own, and the scan's list is put back afterwards, so
    // the outer result stays free of them.
    rig.tricks.SetFileList(own);
    Value top(u"C:\\tree");
    FileScanSimple(rig.tricks, top, Value(u"*.md"));
    seen_by_sink = Rig::Texts(*own);
    rig.tricks.SetFileList(list);
  };
  ScanEvery(Value(u"*.txt"));
  // The walk had read C:\tree for "*.txt". Handing that result to the sink would give it a.txt and
  // b.txt, or nothing, in place of other.md.
  EXPECT_EQ(seen_by_sink, Texts{u"C:\\tree\\other.md"});
  EXPECT_EQ(FileList(), kTreeFiles);
}

TEST_F(OneReadListing, ASinkListingFromInsideAnEventSeesWhatItWouldWithTwoReads) {
  rig.tree.AddFile(u"C:\\small\\s.txt");
  for (const auto& c : kOneReadFilters) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.filter)));
    Refusing({u"C:\\tree\\b.txt"});
    bool nested = false;
    rig.events.handler = [&] {
      if (std::exchange(nested, true)) return;
      Value small(u"C:\\small");
      FileScanRecursive(rig.tricks, small, Value(c.filter));  // leaves SubDirList holding C:\small alone
    };
    rig.events.seen.clear();
    rig.ClearLog();
    ScanEvery(Value(c.filter));
    // With "*.*" other.md would follow b.txt, but the refusal ends that directory's pass, so both
    // filters give the same list.
    EXPECT_EQ(FileList(), (Texts{u"C:\\tree\\a.txt", u"C:\\small\\s.txt"}));
    EXPECT_EQ(EventNumbers(rig.events), (Numbers{70, 9, 9, 9, 9}));
    // Five reads for the tree's walk and one for C:\small, whose file pass is served by its own
    // walk. The four passes that fail with 9 have no directory to read.
    EXPECT_EQ(rig.log.PhysicalReads(), kTreeDirectories + 1) << "the tree's passes took the walk's reads";
  }
}

}  // namespace
}  // namespace pallwick::testing

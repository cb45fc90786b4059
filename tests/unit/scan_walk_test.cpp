// The walk over the in-memory reader: order, each setting and their combinations, pruning, totals,
// failures, cancel, progress and links.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "component/base/failures.h"
#include "component/ports/forwarding_reader.h"
#include "scan_support.h"

namespace pallwick::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Service = RecordingReader::Service;

// C:\t holds b.txt and a.log (in that order), Sub (c.txt, Deep with d.txt), node_modules (e.txt),
// and, hidden, hidden.txt and the directory Hid (h.txt). Sizes 10, 20 ... and times 100, 200 ...
class ScanWalkTest : public ::testing::Test {
 protected:
  // Other tests count on these numbers and on the order of adding: the visible files come out with
  // sizes 10, 20, 30, 40, 50, which the size bounds, the totals and the progress formula use. Sub,
  // Deep and node_modules are never added themselves; they come into being as parents of their
  // files.
  ScanWalkTest() {
    rig.memory.AddFile(u"C:\\t\\b.txt", 10, attribute::kArchive, Date{100});
    rig.memory.AddFile(u"C:\\t\\a.log", 20, attribute::kArchive, Date{200});
    rig.memory.AddFile(u"C:\\t\\Sub\\c.txt", 30, attribute::kArchive, Date{300});
    rig.memory.AddFile(u"C:\\t\\Sub\\Deep\\d.txt", 40, attribute::kArchive, Date{400});
    rig.memory.AddFile(u"C:\\t\\node_modules\\e.txt", 50, attribute::kArchive, Date{500});
    rig.memory.AddFile(u"C:\\t\\hidden.txt", 5, attribute::kHidden | attribute::kArchive);
    rig.memory.AddDirectory(u"C:\\t\\Hid", attribute::kDirectory | attribute::kHidden);
    rig.memory.AddFile(u"C:\\t\\Hid\\h.txt", 7);
  }
  static scan::Settings Both() {
    scan::Settings settings;
    settings.kind = scan::kind::kBoth;
    return settings;
  }
  ScanRig rig;
};

struct SettingsCase {
  const char* what;
  std::function<void(scan::Settings&)> set;
  // Paths relative to C:\t, compared in order.
  std::vector<Text> reported;
};

TEST_F(ScanWalkTest, EachSettingAndTheirCombinationsDecideWhatIsReportedInWhichOrder) {
  using S = scan::Settings;
  // The sorted rows fold case: by code unit `S` comes before `n`, yet node_modules precedes Sub.
  // Files and directories are sorted together, not in groups. The bounds 20 and 40 keep both a.log
  // (20) and d.txt (40), whereas the dates 100 and 500 drop b.txt and e.txt, which lie exactly on
  // them. `D*` takes d.txt, but Deep stays out because the default kind is files.
  const std::vector<SettingsCase> cases = {
      {"defaults: files, a directory's contents right after it, in the listing's order", [](S&) {},
       {u"b.txt", u"a.log", u"Sub\\c.txt", u"Sub\\Deep\\d.txt", u"node_modules\\e.txt"}},
      {"both kinds", [](S& s) { s.kind = scan::kind::kBoth; },
       {u"b.txt", u"a.log", u"Sub", u"Sub\\c.txt", u"Sub\\Deep", u"Sub\\Deep\\d.txt", u"node_modules",
        u"node_modules\\e.txt"}},
      {"an empty filter takes every name", [](S& s) { s.kind = scan::kind::kBoth; s.filter.clear(); },
       {u"b.txt", u"a.log", u"Sub", u"Sub\\c.txt", u"Sub\\Deep", u"Sub\\Deep\\d.txt", u"node_modules",
        u"node_modules\\e.txt"}},
      {"directories only", [](S& s) { s.kind = scan::kind::kDirectories; },
       {u"Sub", u"Sub\\Deep", u"node_modules"}},
      {"totals put a directory after its contents",
       [](S& s) { s.kind = scan::kind::kBoth; s.directory_totals = true; },
       {u"b.txt", u"a.log", u"Sub\\c.txt", u"Sub\\Deep\\d.txt", u"Sub\\Deep", u"Sub", u"node_modules\\e.txt",
        u"node_modules"}},
      {"sorted", [](S& s) { s.kind = scan::kind::kBoth; s.sorted = true; },
       {u"a.log", u"b.txt", u"node_modules", u"node_modules\\e.txt", u"Sub", u"Sub\\c.txt", u"Sub\\Deep",
        u"Sub\\Deep\\d.txt"}},
      {"sorted with totals", [](S& s) { s.kind = scan::kind::kBoth; s.sorted = true; s.directory_totals = true; },
       {u"a.log", u"b.txt", u"node_modules\\e.txt", u"node_modules", u"Sub\\c.txt", u"Sub\\Deep\\d.txt",
        u"Sub\\Deep", u"Sub"}},
      {"a filter the directories miss still enters them",
       [](S& s) { s.kind = scan::kind::kBoth; s.filter = {u"*.TXT"}; },
       {u"b.txt", u"Sub\\c.txt", u"Sub\\Deep\\d.txt", u"node_modules\\e.txt"}},
      {"several patterns, `?` taking exactly one", [](S& s) { s.filter = {u"?.log", u"?.lo", u"D*"}; },
       {u"a.log", u"Sub\\Deep\\d.txt"}},
      {"excluded directories are neither reported nor entered",
       [](S& s) { s.kind = scan::kind::kBoth; s.exclude_directories = {u"NODE_*", u"x"}; },
       {u"b.txt", u"a.log", u"Sub", u"Sub\\c.txt", u"Sub\\Deep", u"Sub\\Deep\\d.txt"}},
      {"exclusion names directories, never files", [](S& s) { s.exclude_directories = {u"*.txt"}; },
       {u"b.txt", u"a.log", u"Sub\\c.txt", u"Sub\\Deep\\d.txt", u"node_modules\\e.txt"}},
      {"depth 0: the root's own entries", [](S& s) { s.kind = scan::kind::kBoth; s.max_depth = 0; },
       {u"b.txt", u"a.log", u"Sub", u"node_modules"}},
      {"depth 1", [](S& s) { s.kind = scan::kind::kBoth; s.max_depth = 1; },
       {u"b.txt", u"a.log", u"Sub", u"Sub\\c.txt", u"Sub\\Deep", u"node_modules", u"node_modules\\e.txt"}},
      {"hidden and system entries included", [](S& s) { s.include_hidden = true; },
       {u"b.txt", u"a.log", u"Sub\\c.txt", u"Sub\\Deep\\d.txt", u"node_modules\\e.txt", u"hidden.txt",
        u"Hid\\h.txt"}},
      {"size bounds are inclusive", [](S& s) { s.min_size = 20; s.max_size = 40; },
       {u"a.log", u"Sub\\c.txt", u"Sub\\Deep\\d.txt"}},
      {"a size bound leaves directories reported", [](S& s) { s.kind = scan::kind::kBoth; s.min_size = 45; },
       {u"Sub", u"Sub\\Deep", u"node_modules", u"node_modules\\e.txt"}},
      {"modified strictly after", [](S& s) { s.modified_after = Date{300}; },
       {u"Sub\\Deep\\d.txt", u"node_modules\\e.txt"}},
      {"modified strictly before", [](S& s) { s.modified_before = Date{300}; }, {u"b.txt", u"a.log"}},
      {"a window of dates", [](S& s) { s.modified_after = Date{100}; s.modified_before = Date{500}; },
       {u"a.log", u"Sub\\c.txt", u"Sub\\Deep\\d.txt"}},
      {"everything at once",
       [](S& s) {
         // The settings work together here: a.log and Deep miss the filter, node_modules is
         // excluded, and Deep at depth 1 is not entered, so d.txt is never met. c.txt has exactly
         // the largest size allowed, 30. Totals put Hid after h.txt and Sub after c.txt, while the
         // sort puts Hid's whole group before hidden.txt.
         s.kind = scan::kind::kBoth;
         s.filter = {u"*.txt", u"Sub", u"Hid"};
         s.exclude_directories = {u"node*"};
         s.max_depth = 1;
         s.sorted = true;
         s.directory_totals = true;
         s.include_hidden = true;
         s.max_size = 30;
       },
       {u"b.txt", u"Hid\\h.txt", u"Hid", u"hidden.txt", u"Sub\\c.txt", u"Sub"}},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.what);
    scan::Settings settings;
    c.set(settings);
    EXPECT_THAT(rig.Paths(settings), ElementsAreArray(c.reported));
    // The events are shared by all the cases and not cleared between them, so this also fails if
    // an earlier case raised something.
    EXPECT_THAT(rig.events.failures, IsEmpty());
  }
}

TEST_F(ScanWalkTest, TheSameTreeGivesTheSameSequenceEveryTime) {
  // The two walks share one reader and one rig, so a difference would mean that the first left
  // something behind. Comparing the vectors compares the order too.
  const std::vector<Text> first = rig.Paths(Both());
  EXPECT_EQ(rig.Paths(Both()), first);
}

TEST_F(ScanWalkTest, EntriesCarryTheFactsOfTheirDirectorysReadWithoutACallPerEntry) {
  // With the trailing separator an entry's parent keeps the root just as it was given, but the
  // paths still have a single separator.
  for (const Text root : {u"C:\\t", u"C:\\t\\"}) {
    SCOPED_TRACE(::testing::PrintToString(root));
    rig.reader.ClearLog();
    scan::Settings settings = Both();
    settings.max_depth = 1;
    const std::vector<scan::Entry> entries = rig.All(settings, root);
    // At depth 1 these are b.txt, a.log, Sub, c.txt, Deep, node_modules and e.txt, which places
    // Sub at index 2 and c.txt at 3.
    ASSERT_EQ(entries.size(), 7u);
    const scan::Entry& sub = entries[2];
    EXPECT_EQ(sub.path, u"C:\\t\\Sub");
    EXPECT_EQ(sub.name, u"Sub");
    EXPECT_EQ(sub.parent, root);
    EXPECT_TRUE(sub.is_directory);
    EXPECT_EQ(sub.size, 0);
    EXPECT_EQ(sub.attributes, attribute::kDirectory);
    EXPECT_EQ(sub.depth, 0);
    EXPECT_FALSE(sub.totals);
    const scan::Entry& c = entries[3];
    EXPECT_EQ(c.path, u"C:\\t\\Sub\\c.txt");
    EXPECT_EQ(c.parent, u"C:\\t\\Sub");
    EXPECT_FALSE(c.is_directory);
    EXPECT_EQ(c.size, 30);
    EXPECT_EQ(c.modified, Date{300});
    EXPECT_EQ(c.attributes, attribute::kArchive);
    EXPECT_EQ(c.depth, 1);
    // If the listings are the only calls in the log, no entry cost a call of its own. This depends
    // on the rig's constructor turning recorded facts on.
    EXPECT_EQ(rig.reader.Calls().size(), rig.reader.CountCalls(Service::ReadListing));
  }
}

TEST_F(ScanWalkTest, ADriveRootAndABareDriveJoinNamesWithoutADoubledSeparator) {
  rig.memory.AddFile(u"D:\\top.txt");
  // A bare `D:` means the current directory of that drive, so one has to be set for its listing to
  // find top.txt.
  rig.memory.SetCurrentDirectory(u"D:\\");
  for (const Text root : {u"D:\\", u"D:"}) {
    const std::vector<scan::Entry> entries = rig.All(scan::Settings{}, root);
    ASSERT_EQ(entries.size(), 1u);
    // For `D:` the path is `D:top.txt`. Adding a separator would change its meaning from relative
    // to the drive's current directory to the drive's root.
    EXPECT_EQ(entries[0].path, root + u"top.txt");
  }
}

TEST_F(ScanWalkTest, ExcludedAndTooDeepDirectoriesAreNeverRead) {
  scan::Settings settings = Both();
  settings.exclude_directories = {u"node_modules"};
  settings.max_depth = 1;
  rig.All(settings);
  // Deep is reported at depth 1, but its own listing must not appear here.
  EXPECT_THAT(rig.Listed(), ElementsAre(u"C:\\t\\*", u"C:\\t\\Sub\\*"));
}

TEST_F(ScanWalkTest, HiddenAndSystemEntriesAreAskedForOnlyWhenIncluded) {
  for (const bool include : {false, true}) {
    rig.reader.ClearLog();
    scan::Settings settings;
    settings.include_hidden = include;
    rig.All(settings);
    // The first call is the root's listing. The variable shares its name with the namespace
    // `mask`; `mask::` below still finds the namespace, because a name before `::` is looked up
    // among namespaces and types, not variables.
    const std::uint16_t mask = rig.reader.Calls().front().mask;
    EXPECT_EQ((mask & mask::kHiddenAndSystem) == mask::kHiddenAndSystem, include);
    // Four listings are the root, Sub, Deep and node_modules; Hid makes the fifth.
    EXPECT_EQ(rig.reader.CountCalls(Service::ReadListing), include ? 5u : 4u);
  }
}

// Deep holds d.txt: 1 file, 40 bytes, and 1 directory, since Empty counts although the filter
// keeps it from being reported. Sub adds c.txt for 30 + 40 = 70 bytes and has Deep and Empty below
// it. skip.log fails the filter, so its 1000 bytes are left out. The files are summed even though
// the kind reports directories only.
TEST_F(ScanWalkTest, DirectoryTotalsSumTheFilesThatPassTheFiltersAndTheDirectoriesEnteredBelow) {
  scan::Settings settings;
  settings.kind = scan::kind::kDirectories;
  settings.directory_totals = true;
  settings.filter = {u"*.txt", u"Sub", u"Deep"};
  rig.memory.AddFile(u"C:\\t\\Sub\\skip.log", 1000);
  rig.memory.AddDirectory(u"C:\\t\\Sub\\Deep\\Empty");
  const std::vector<scan::Entry> entries = rig.All(settings);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].path, u"C:\\t\\Sub\\Deep");
  EXPECT_EQ(entries[0].totals->files, 1u);
  EXPECT_EQ(entries[0].totals->bytes, 40);
  EXPECT_EQ(entries[0].totals->directories, 1u);
  EXPECT_EQ(entries[1].path, u"C:\\t\\Sub");
  EXPECT_EQ(entries[1].totals->files, 2u);
  EXPECT_EQ(entries[1].totals->bytes, 70);
  EXPECT_EQ(entries[1].totals->directories, 2u);
}

TEST_F(ScanWalkTest, TotalsStopAtTheDepthLimitAndADirectoryNotEnteredHasNone) {
  scan::Settings settings;
  settings.kind = scan::kind::kDirectories;
  settings.directory_totals = true;
  settings.max_depth = 1;
  const std::vector<scan::Entry> entries = rig.All(settings);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].path, u"C:\\t\\Sub\\Deep");
  // Deep lies at the limit and is not entered. Its totals are present and zero, not absent.
  EXPECT_EQ(entries[0].totals->files, 0u);
  EXPECT_EQ(entries[1].path, u"C:\\t\\Sub");
  EXPECT_EQ(entries[1].totals->files, 1u);
  // Sub still reports Deep, but this count takes directories entered, so it stays at 0.
  EXPECT_EQ(entries[1].totals->directories, 0u);
}

TEST_F(ScanWalkTest, TheSummaryCountsFilesReportedAndDirectoriesEnteredReportedOrNot) {
  scan::Settings settings;
  settings.filter = {u"*.txt"};
  settings.exclude_directories = {u"node_modules"};
  // The walk is kept in a variable because `rig.All(settings)` would destroy it before its summary
  // could be asked for.
  auto walk = rig.Start(settings);
  rig.All(*walk);
  const scan::Summary& found = walk->Found();
  // b.txt, c.txt and d.txt make 10 + 30 + 40 = 80 bytes. The directories are Sub and Deep, counted
  // although the default kind does not report them; the root is not counted.
  EXPECT_EQ(found.files_found, 3u);
  EXPECT_EQ(found.bytes_found, 80);
  EXPECT_EQ(found.directories_found, 2u);
  EXPECT_TRUE(found.finished);
  EXPECT_FALSE(found.cancelled);
  EXPECT_FALSE(found.stopped_by);
}

TEST_F(ScanWalkTest, AnUnreadableDirectoryIsRaisedAndTheWalkGoesOn) {
  // Failures are injected by the pattern the walk lists, which is the directory's path with `\*`
  // added.
  rig.reader.InjectFailure(Service::ReadListing, u"C:\\t\\Sub\\*", Failure(failure::kPermissionDenied, u"C:\\t\\Sub"));
  scan::Settings settings = Both();
  settings.directory_totals = true;
  auto walk = rig.Start(settings);
  const std::vector<scan::Entry> entries = rig.All(*walk);
  ASSERT_EQ(rig.events.failures.size(), 1u);
  EXPECT_EQ(rig.events.failures[0].path, u"C:\\t\\Sub");
  EXPECT_EQ(rig.events.failures[0].error.number, failure::kPermissionDenied);
  std::vector<Text> paths;
  for (const scan::Entry& entry : entries) paths.push_back(entry.path.substr(5));
  // Sub is still reported, in its usual place and with zero totals, because its entry came from
  // the root's listing, which could be read.
  EXPECT_THAT(paths, ElementsAre(u"b.txt", u"a.log", u"Sub", u"node_modules\\e.txt", u"node_modules"));
  EXPECT_EQ(entries[2].totals->files, 0u);
  // Only node_modules counts, as Sub was never entered.
  EXPECT_EQ(walk->Found().directories_found, 1u);
  EXPECT_TRUE(walk->Found().finished);
}

TEST_F(ScanWalkTest, AListingThatBreaksOffIsRaisedAfterTheEntriesItGave) {
  // The 3 counts entries of the raw listing, not reported files: b.txt is the only one to come out
  // before the break.
  rig.reader.InjectBreak(u"C:\\t\\*", 3, Failure(failure::kDeviceIoError, u"C:\\t"));
  auto walk = rig.Start(scan::Settings{});
  EXPECT_EQ(walk->Next()->name, u"b.txt");
  EXPECT_THAT(rig.events.failures, IsEmpty());
  // The failure waits until the entries already given are used up, so it appears during this
  // second call, which then finds nothing more.
  EXPECT_FALSE(walk->Next());
  ASSERT_EQ(rig.events.failures.size(), 1u);
  EXPECT_EQ(rig.events.failures[0].path, u"C:\\t");
  EXPECT_EQ(rig.events.failures[0].error.number, failure::kDeviceIoError);
  // The root did give a listing, if a partial one, so the walk counts as finished; a root that
  // gives none does not.
  EXPECT_TRUE(walk->Found().finished);
}

TEST_F(ScanWalkTest, AMissingRootGivesOneFailureAndNothingElse) {
  auto walk = rig.Start(Both(), u"C:\\nowhere");
  EXPECT_FALSE(walk->Next());
  // Asking again must not try the root a second time: there is still one failure and one call to
  // the reader.
  EXPECT_FALSE(walk->Next());
  ASSERT_EQ(rig.events.failures.size(), 1u);
  EXPECT_EQ(rig.events.failures[0].path, u"C:\\nowhere");
  EXPECT_EQ(rig.events.failures[0].error.number, failure::kPathNotFound);
  EXPECT_EQ(rig.reader.Calls().size(), 1u);
  EXPECT_FALSE(walk->Found().finished);
  EXPECT_EQ(walk->Found().stopped_by->number, failure::kPathNotFound);
}

// The reader names the pattern it listed, as the platform's does; the walk's failure names the
// directory, as its path does, and the walk is finished only when its root could be read.
TEST_F(ScanWalkTest, AFailureNamesTheDirectoryNotThePatternRead) {
  struct Case {
    const char* what;
    // Runs just before the walk starts. The first case leaves it empty because its root is missing
    // anyway.
    std::function<void()> inject;
    Text root;
    Text directory;
    std::int32_t number;
    bool finished;
  };
  const Case cases[] = {
      {"a missing root", [] {}, u"C:\\nowhere", u"C:\\nowhere", failure::kPathNotFound, false},
      {"an unreadable root",
       [&] {
         rig.reader.InjectFailure(Service::ReadListing, u"C:\\t\\*", Failure(failure::kPermissionDenied, u"C:\\t\\*"));
       },
       u"C:\\t", u"C:\\t", failure::kPermissionDenied, false},
      {"a drive root",
       [&] {
         rig.reader.InjectFailure(Service::ReadListing, u"C:\\*", Failure(failure::kDiskNotReady, u"C:\\*"));
       },
       u"C:\\", u"C:\\", failure::kDiskNotReady, false},
      {"a directory below",
       [&] {
         rig.reader.InjectFailure(Service::ReadListing, u"C:\\t\\Sub\\*",
                                  Failure(failure::kPermissionDenied, u"C:\\t\\Sub\\*"));
       },
       u"C:\\t", u"C:\\t\\Sub", failure::kPermissionDenied, true},
      {"a listing broken off",
       [&] { rig.reader.InjectBreak(u"C:\\t\\Sub\\*", 1, Failure(failure::kDeviceIoError, u"C:\\t\\Sub\\*")); },
       u"C:\\t", u"C:\\t\\Sub", failure::kDeviceIoError, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // What one case injects or raises would otherwise reach the next: the drive-root case must not
    // find C:\t still unreadable, and the count of failures below expects exactly one.
    rig.reader.ClearFailures();
    rig.events.failures.clear();
    c.inject();
    auto walk = rig.Start(Both(), c.root);
    rig.All(*walk);
    ASSERT_EQ(rig.events.failures.size(), 1u);
    const scan::Failure& raised = rig.events.failures[0];
    EXPECT_EQ(raised.path, c.directory);
    EXPECT_EQ(raised.error.number, c.number);
    // The injected failure was described with the pattern, such as `C:\t\Sub\*`. Building the
    // expected text from the directory shows that the walk replaces the name in the description as
    // well as in the path.
    EXPECT_EQ(raised.error.description, Failure(c.number, c.directory).description);
    EXPECT_EQ(walk->Found().finished, c.finished);
    if (!c.finished) {
      // Asserted before it is read, since a finished walk has no `stopped_by`.
      ASSERT_TRUE(walk->Found().stopped_by);
      EXPECT_EQ(walk->Found().stopped_by->description, raised.error.description);
    }
  }
}

// A reader that runs out of memory on one listing, as a host near its limit would.
class ExhaustedReader final : public ForwardingReader {
 public:
  ExhaustedReader(DirectoryReader& inner, Text pattern) : ForwardingReader(inner), pattern_(std::move(pattern)) {}
  // Throws instead of returning a failed outcome, so the walk meets an exception in the middle of
  // `Next`. Other patterns go through to the inner reader unchanged.
  Outcome<Listing> ReadListing(const Text& pattern, std::uint16_t mask, ShortNames short_names) override {
    if (pattern == pattern_) throw std::bad_alloc();
    return ForwardingReader::ReadListing(pattern, mask, short_names);
  }

 private:
  Text pattern_;
};

TEST_F(ScanWalkTest, RunningOutOfMemoryIsAFailureThatEndsTheWalk) {
  ExhaustedReader exhausted(rig.memory, u"C:\\t\\Sub\\*");
  // Built by hand because `Start` would use the rig's recording reader.
  scan::Walk walk(exhausted, nullptr, rig.clock, scan::Settings{}, u"C:\\t", rig.events);
  EXPECT_EQ(walk.Next()->name, u"b.txt");
  EXPECT_EQ(walk.Next()->name, u"a.log");
  // The exception must not leave `Next`. Unlike a directory that is denied, this one ends the
  // walk: node_modules comes after Sub and is never reached. The call after this one finds the
  // walk already over and raises nothing further.
  EXPECT_FALSE(walk.Next());
  EXPECT_FALSE(walk.Next());
  ASSERT_EQ(rig.events.failures.size(), 1u);
  EXPECT_EQ(rig.events.failures[0].error.number, failure::kOutOfMemory);
  EXPECT_EQ(walk.Found().stopped_by->number, failure::kOutOfMemory);
  EXPECT_FALSE(walk.Found().finished);
}

TEST_F(ScanWalkTest, AReaderWithoutRecordedFactsIsAskedForEachEntrysFacts) {
  // Undoes the rig's default, so a listing no longer supplies the facts of its entries. The eight
  // entries and their order must be those of a walk with recorded facts.
  rig.memory.RecordFacts(false);
  const std::vector<scan::Entry> entries = rig.All(Both());
  ASSERT_EQ(entries.size(), 8u);
  EXPECT_EQ(entries[3].path, u"C:\\t\\Sub\\c.txt");
  EXPECT_EQ(entries[3].size, 30);
  EXPECT_EQ(entries[3].modified, Date{300});
  EXPECT_TRUE(entries[2].is_directory);
}

enum class CancelPlace { kBeforeTheFirstNext, kBetweenNexts, kFromProgress, kFromFailure };

TEST_F(ScanWalkTest, ACancelFromAnyPlaceEndsTheWalkWithoutAnotherRead) {
  // Gives the failure case something to cancel from; the other cases end before they would read
  // Sub.
  rig.reader.InjectFailure(Service::ReadListing, u"C:\\t\\Sub\\*", Failure(failure::kPermissionDenied));
  for (const CancelPlace place : {CancelPlace::kBeforeTheFirstNext, CancelPlace::kBetweenNexts,
                                  CancelPlace::kFromProgress, CancelPlace::kFromFailure}) {
    SCOPED_TRACE(static_cast<int>(place));
    rig.reader.ClearLog();
    // Drops the counts and also the handlers of the round before, which hold a reference to a
    // `walk` that no longer exists. Assigning into the same object leaves the rig's events where
    // they are for the next walk.
    rig.events = KeptEvents();
    scan::Settings settings;
    // With an interval of 1 ms and a clock that moves 1 ms at each look, progress is due at once,
    // before the root is read.
    settings.progress_interval_ms = place == CancelPlace::kFromProgress ? 1 : 0;
    rig.clock.step_ms = 1;
    auto walk = rig.Start(settings);
    std::size_t reported = 0;
    // The handlers capture the walk, so they are set after `Start`. Nothing is missed, because
    // creating a walk neither reads nor raises anything; that work happens in `Next`.
    if (place == CancelPlace::kFromProgress) rig.events.on_progress = [&] { walk->Cancel(); };
    if (place == CancelPlace::kFromFailure) rig.events.on_failure = [&] { walk->Cancel(); };
    if (place == CancelPlace::kBeforeTheFirstNext) walk->Cancel();
    while (walk->Next()) {
      ++reported;
      if (place == CancelPlace::kBetweenNexts) walk->Cancel();
    }
    EXPECT_FALSE(walk->Next());
    const std::size_t reads = rig.reader.CountCalls(Service::ReadListing);
    // Between calls, b.txt is out and a.log, already listed, is held back: one read, one entry.
    // From the failure, the root and Sub have been read and b.txt and a.log reported, but
    // node_modules is not opened. From progress, the cancel comes before any read and no second
    // progress follows.
    switch (place) {
      case CancelPlace::kBeforeTheFirstNext: EXPECT_EQ(reads, 0u); EXPECT_EQ(reported, 0u); break;
      case CancelPlace::kBetweenNexts: EXPECT_EQ(reads, 1u); EXPECT_EQ(reported, 1u); break;
      case CancelPlace::kFromProgress: EXPECT_EQ(reads, 0u); EXPECT_EQ(rig.events.progresses.size(), 1u); break;
      case CancelPlace::kFromFailure: EXPECT_EQ(reads, 2u); EXPECT_EQ(reported, 2u); break;
    }
    EXPECT_TRUE(walk->Found().cancelled);
    EXPECT_FALSE(walk->Found().finished);
  }
}

TEST_F(ScanWalkTest, ACancelAfterTheEndChangesNothing) {
  auto walk = rig.Start(scan::Settings{});
  rig.All(*walk);
  // The walk has already ended, so a late cancel must not turn a finished result into a cancelled
  // one.
  walk->Cancel();
  EXPECT_FALSE(walk->Next());
  EXPECT_TRUE(walk->Found().finished);
  EXPECT_FALSE(walk->Found().cancelled);
}

TEST_F(ScanWalkTest, ProgressComesEveryIntervalOfTheClockWithTheCountsSoFar) {
  rig.clock.step_ms = 100;  // each look at the clock is 100 ms later
  scan::Settings settings;
  settings.progress_interval_ms = 250;
  std::vector<std::uint64_t> raised_at;
  // Reads the field rather than calling `NowMs`, which would move the clock on and spoil the gaps
  // measured below.
  rig.events.on_progress = [&] { raised_at.push_back(rig.clock.now_ms); };
  rig.All(settings);
  ASSERT_GE(raised_at.size(), 3u);
  for (std::size_t i = 1; i < raised_at.size(); ++i) {
    // The clock moves in steps of 100, so the first look at least 250 after the last progress is
    // 300 after it. The upper bound catches a walk that lets a due look go by.
    EXPECT_GE(raised_at[i] - raised_at[i - 1], 250u);
    EXPECT_LT(raised_at[i] - raised_at[i - 1], 350u);
    // Index i means the same event in both vectors, as the rig stores each progress before it runs
    // the handler.
    EXPECT_GE(rig.events.progresses[i].files, rig.events.progresses[i - 1].files);
  }
  bool named_a_subdirectory = false;
  // For three files the formula gives 5 * 3 * 4 = 60, which is 10 + 20 + 30.
  for (const scan::Progress& progress : rig.events.progresses) {
    // Files are reported at 10, 20, 30 ... bytes, so n files so far hold 5 n (n + 1) bytes.
    EXPECT_EQ(progress.bytes, 5.0 * progress.files * (progress.files + 1));
    named_a_subdirectory = named_a_subdirectory || progress.current_directory == u"C:\\t\\Sub\\Deep";
  }
  EXPECT_TRUE(named_a_subdirectory);
}

TEST_F(ScanWalkTest, AnIntervalOfZeroGivesNoProgress) {
  // Each look is a full second later, so zero has to mean no progress at all, not progress at
  // every look.
  rig.clock.step_ms = 1000;
  scan::Settings settings;
  settings.progress_interval_ms = 0;
  rig.All(settings);
  EXPECT_THAT(rig.events.progresses, IsEmpty());
}

class ScanLinkTest : public ::testing::Test {
 protected:
  static scan::Settings Linked(bool follow) {
    scan::Settings settings;
    settings.kind = scan::kind::kBoth;
    settings.follow_links = follow;
    return settings;
  }
  std::vector<Text> Paths(const scan::Settings& settings, const Text& root) {
    std::vector<Text> paths;
    // Cuts the root and one separator, so the root must be given without a trailing one: `C:\t`
    // has 4 characters and the rest starts at 5.
    for (const scan::Entry& entry : rig.All(settings, root)) paths.push_back(entry.path.substr(root.size() + 1));
    return paths;
  }
  ScanRig rig;
};

TEST_F(ScanLinkTest, ALinkIsReportedWithItsAttributesAndEnteredOnlyWhenFollowed) {
  rig.memory.AddFile(u"C:\\other\\o.txt");
  rig.memory.AddLink(u"C:\\t\\Out", u"C:\\other");
  const std::vector<scan::Entry> entries = rig.All(Linked(false));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].attributes, attribute::kDirectory | attribute::kReparsePoint);
  // Checked before the second walk, which adds its own calls to the same log. Without following
  // links there is a single listing, the root's, and the link's target is never asked for.
  EXPECT_EQ(rig.reader.CountCalls(Service::ReadListing), 1u);
  EXPECT_EQ(rig.reader.CountCalls(Service::ReadIdentity), 0u);
  EXPECT_THAT(Paths(Linked(true), u"C:\\t"), ElementsAre(u"Out", u"Out\\o.txt"));
}

TEST_F(ScanLinkTest, ALinkBackToADirectoryOnThePathIsNotEntered) {
  rig.memory.AddFile(u"C:\\t\\Sub\\f.txt");
  rig.memory.AddLink(u"C:\\t\\Sub\\Up", u"C:\\t");
  rig.memory.AddLink(u"C:\\t\\Sub\\Self", u"C:\\t\\Sub");
  // When Up and Self are met, the path from the root is C:\t and C:\t\Sub, and each link leads to
  // one of the two. Both are reported like other entries, and ending the loop is not a failure.
  EXPECT_THAT(Paths(Linked(true), u"C:\\t"), ElementsAre(u"Sub", u"Sub\\f.txt", u"Sub\\Up", u"Sub\\Self"));
  EXPECT_THAT(rig.events.failures, IsEmpty());
}

TEST_F(ScanLinkTest, LinksThatReachEachOtherEndAtTheFirstRepeat) {
  rig.memory.AddDirectory(u"C:\\x\\A");
  rig.memory.AddDirectory(u"C:\\x\\B");
  rig.memory.AddLink(u"C:\\x\\A\\ToB", u"C:\\x\\B");
  rig.memory.AddLink(u"C:\\x\\B\\ToA", u"C:\\x\\A");
  // Only directories on the current path stop a link. Under A, ToB opens B, and ToA leads back to
  // A, so it is reported and not entered. B is then entered again in its own right, although its
  // contents were already seen through A\ToB.
  EXPECT_THAT(Paths(Linked(true), u"C:\\x"),
              ElementsAre(u"A", u"A\\ToB", u"A\\ToB\\ToA", u"B", u"B\\ToA", u"B\\ToA\\ToB"));
}

TEST_F(ScanLinkTest, ALinkWhoseTargetCannotBeToldIsRaisedAndNotEntered) {
  rig.memory.AddDirectory(u"C:\\other");
  rig.memory.AddLink(u"C:\\t\\Out", u"C:\\other");
  // Keyed by the link's own path without `\*`, because it is the identity that fails here and not
  // a listing. Without it the walk cannot tell whether the link leads back onto its path, so it
  // reports the link and stays out.
  rig.reader.InjectFailure(Service::ReadIdentity, u"C:\\t\\Out", Failure(failure::kPathNotFound, u"C:\\t\\Out"));
  EXPECT_THAT(Paths(Linked(true), u"C:\\t"), ElementsAre(u"Out"));
  ASSERT_EQ(rig.events.failures.size(), 1u);
  EXPECT_EQ(rig.events.failures[0].path, u"C:\\t\\Out");
}

}  // namespace
}  // namespace pallwick::testing

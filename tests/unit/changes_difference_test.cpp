// Comparing a snapshot with its tree as it is now, over the in-memory reader: what each kind of
// change looks like, moves by file ID and what is not a move, and that what could not be read, a
// missing root or a cancel never turn into removals or a replaced snapshot.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "changes/difference.h"
#include "changes/snapshot_reader.h"
#include "changes/snapshot_writer.h"
#include "changes_support.h"

namespace pallwick::testing {
namespace {

using changes::Change;
using changes::ChangeKind;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

std::string Narrow(const Text& text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // The longest escape is six characters and the terminating null: a char16_t is at most
      // 0xffff, so %04x never prints more than four digits.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    }
  }
  return out;
}

// "kind path", paths without the root's "C:\t\", and " <- old path" for a move or where a change
// below a moved directory names where the entry was.
std::string Describe(const Change& change) {
  // The root's prefix is exactly five characters. A shorter path, such as the bare root, would
  // make substr throw, so changes described here must lie below the root.
  const auto below = [](const Text& path) { return Narrow(path.substr(5)); };
  std::string text = Narrow(Text(changes::KindName(change.kind))) + " " + below(change.path);
  // The paths are compared exactly, letter case included, so a rename from b.txt to B.TXT shows
  // its arrow. Additions and removals show none as long as both paths are the same.
  if (change.old_path != change.path) text += " <- " + below(change.old_path);
  return text;
}

// Keeps the order the changes were told in, so callers can check that order with ElementsAre or
// ignore it with UnorderedElementsAre.
std::vector<std::string> Described(const std::vector<Change>& changes) {
  std::vector<std::string> texts;
  for (const Change& change : changes) texts.push_back(Describe(change));
  return texts;
}

// GoogleTest builds a new fixture for each test, so no tree or ID carries over between tests. A
// test that loops over cases on one fixture has to reset both the tree and the IDs itself.
class ChangesDifferenceTest : public ::testing::Test {
 public:
  // A file with its own ID; the in-memory reader's own IDs do not survive a rename.
  void File(const Text& below, std::int64_t size, double modified, std::uint64_t id,
            std::uint32_t attributes = attribute::kArchive) {
    // The tree and the ID table are separate and are joined only by the full path, so both lines
    // must spell it alike. The identity's first number is 1 throughout, which leaves the given ID
    // to tell entries apart.
    rig.memory.AddFile(u"C:\\t\\" + below, size, attributes, Date{modified});
    rig.identities.ids[u"C:\\t\\" + below] = FileIdentity{1, id};
  }
  // Needed where a directory must be recognised after a rename. Directories that come into being
  // only because a file is added below them get no entry in the ID table.
  void Directory(const Text& below, std::uint64_t id) {
    rig.memory.AddDirectory(u"C:\\t\\" + below);
    rig.identities.ids[u"C:\\t\\" + below] = FileIdentity{1, id};
  }
  // Takes a directory's contents with it. The path's row in the ID table stays until it is
  // overwritten or the table is cleared.
  void Remove(const Text& below) { rig.memory.Remove(u"C:\\t\\" + below); }

  // b.txt, a.log, Sub (c.txt, Deep with d.txt), e.txt
  void SmallTree() {
    // No size, time or ID occurs twice among these files, so an entry that vanishes can be matched
    // only with one that a test gives the same facts.
    File(u"b.txt", 10, 100, 1);
    File(u"a.log", 20, 200, 2);
    Directory(u"Sub", 3);
    File(u"Sub\\c.txt", 30, 300, 4);
    Directory(u"Sub\\Deep", 5);
    File(u"Sub\\Deep\\d.txt", 40, 400, 6);
    File(u"e.txt", 50, 500, 7);
  }

  // Takes a snapshot, applies the change, compares, and returns the described changes in order. It
  // also checks that the replacement equals, byte for byte, a snapshot taken afresh with the same
  // settings, so each case tests the rewritten snapshot as well as the changes told.
  std::vector<std::string> ChangesAfter(const std::function<void()>& change,
                                        const scan::Settings& settings = ChangesRig::Both()) {
    // Must come before the change runs, since this is the old side of the comparison.
    const std::string snapshot = rig.Snapshot(settings);
    change();
    ChangesRig::Compared compared = rig.Compare(snapshot, true);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a vector cannot do. After a failure the caller still compares whatever was told.
    EXPECT_TRUE(compared.done.ok());
    EXPECT_EQ(compared.replacement, rig.Snapshot(settings)) << "the replacement is a snapshot of the tree now";
    return Described(compared.changes);
  }

  // Public because the case tables reach it through a ChangesDifferenceTest reference; protected
  // access would not allow that from the class a TEST_F body belongs to.
  ChangesRig rig;
};

// An unchanged tree must compare as unchanged under each group of settings. A name that was
// stored, ordered or matched differently on the two sides would show up as an addition and a
// removal.
TEST_F(ChangesDifferenceTest, TheSameTreeTwiceGivesNoChangesWhateverItsNames) {
  // Used three times in one path, which comes to 5 + 3 * 121 + 13 = 381 characters, beyond the
  // classic Windows limit of 260.
  const Text long_name(120, u'L');
  File(u"Readme.TXT", 1, 1, 1);
  File(u"readme.txt.bak", 2, 2, 2);
  File(u"MiXeD Case\\InNeR.Txt", 3, 3, 3);
  File(u"\u00e9t\u00e9\\\u00c9T\u00c9 2.txt", 4, 4, 4);
  File(u"\u65e5\u672c\u8a9e\\\u6587\u66f8.txt", 5, 5, 5);
  // Letters whose case mapping is awkward: sharp s, the dotted capital I, and a capital sigma
  // beside the final small one.
  File(u"Stra\u00dfe\\\u0130stanbul \u03a3\u03c2.txt", 6, 6, 6);
  File(u"\xd83d\xde00 emoji\\\xdc00 lone", 7, 7, 7);
  File(long_name + u"\\" + long_name + u"\\" + long_name + u"\\deep file.txt", 8, 8, 8);
  File(u"trailing dot.", 9, 9, 9);
  File(u"trailing space ", 10, 10, 10);
  File(u"dots and spaces. . ", 11, 11, 11);
  File(u"Dir.\\inside", 12, 12, 12);
  // Left out of the walk unless include_hidden is set, so only that case has it as an entry.
  rig.memory.AddFile(u"C:\\t\\hidden.txt", 13, attribute::kHidden);
  struct Case {
    const char* what;
    std::function<void(scan::Settings&)> set;
  };
  const std::vector<Case> cases = {
      {"files and directories", [](scan::Settings&) {}},
      {"files only", [](scan::Settings& s) { s.kind = scan::kind::kFiles; }},
      {"a filter", [](scan::Settings& s) { s.filter = {u"*.txt"}; }},
      {"hidden entries too", [](scan::Settings& s) { s.include_hidden = true; }},
      {"the client's order and totals", [](scan::Settings& s) { s.sorted = false; s.directory_totals = true; }},
  };
  for (const Case& c : cases) {
    // Each case starts again from the same settings and changes only what it names, so one case's
    // filter does not reach the next.
    scan::Settings settings = ChangesRig::Both();
    c.set(settings);
    const std::string snapshot = rig.Snapshot(settings);
    ChangesRig::Compared compared = rig.Compare(snapshot, true);
    ASSERT_TRUE(compared.done.ok()) << c.what;
    EXPECT_THAT(Described(compared.changes), IsEmpty()) << c.what;
    EXPECT_EQ(compared.done.value().changes, 0) << c.what;
    EXPECT_TRUE(compared.done.value().replaced) << c.what;
    EXPECT_EQ(compared.replacement, snapshot) << c.what << ": the replacement is the same snapshot";
  }
}

TEST_F(ChangesDifferenceTest, TheSnapshotCountsWhatTheWalkReported) {
  SmallTree();
  MemoryOutput out;
  Outcome<std::int64_t> written = changes::WriteSnapshot(rig.Ports(), {u"C:\\t", ChangesRig::Both()}, out);
  ASSERT_TRUE(written.ok());
  // Five files, Sub and Sub\Deep.
  EXPECT_EQ(written.value(), 7);
  // Default settings report files only, so the two directories drop out: 7 - 2 = 5.
  scan::Settings files;
  written = changes::WriteSnapshot(rig.Ports(), {u"C:\\t", files}, out);
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(written.value(), 5);
}

// A snapshot kept inside the tree it describes is neither an entry of itself nor, when the comparison
// replaces it, an addition.
TEST_F(ChangesDifferenceTest, ASnapshotInsideItsTreeIsNeitherItsOwnEntryNorAnAddition) {
  SmallTree();
  // Already in the tree before the first walk, as an earlier snapshot would be. Without special
  // treatment the walk would count eight entries.
  rig.memory.AddFile(u"C:\\t\\snap.bin", 100, attribute::kArchive, Date{45000.5});
  MemoryOutput out;
  // Tells the in-memory output which path it stands for, so that the walk can leave that entry
  // out.
  out.own = u"C:\\t\\snap.bin";
  Outcome<std::int64_t> written = changes::WriteSnapshot(rig.Ports(), {u"C:\\t", ChangesRig::Both()}, out);
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(written.value(), 7);
  ASSERT_TRUE(out.committed);
  BytesInput in(*out.committed);
  KeptChanges kept;
  MemoryOutput replacement;
  // The replacement goes to the same path as the snapshot being read, so the new walk has to leave
  // that path out again. Otherwise it would be told as added and the two snapshots would differ.
  replacement.own = out.own;
  Outcome<changes::ComparisonDone> done = changes::CompareWithSnapshot(rig.Ports(), in, out.own, kept, &replacement);
  ASSERT_TRUE(done.ok());
  EXPECT_THAT(Described(kept.all), IsEmpty());
  EXPECT_EQ(replacement.committed, out.committed);
}

// The change gets the fixture as an argument, so the table can be built before any tree exists and
// each case is applied to a fresh one.
struct ChangeCase {
  const char* what;
  std::function<void(ChangesDifferenceTest&)> change;
  std::vector<std::string> expected;  // in the order told
};

TEST_F(ChangesDifferenceTest, EachKindOfChangeIsToldOnceAndNothingElse) {
  using T = ChangesDifferenceTest;
  // Times are in days, so 100.5 is twelve hours later than b.txt's 100 and 99.75 six hours
  // earlier; both count as modifications. A file replaced by a directory of the same name is an
  // addition and a removal, not a modification. Directories are told before their contents.
  const std::vector<ChangeCase> cases = {
      {"a file grew", [](T& t) { t.rig.memory.Remove(u"C:\\t\\b.txt"); t.File(u"b.txt", 11, 100, 1); },
       {"modified b.txt"}},
      {"a file written later", [](T& t) { t.Remove(u"b.txt"); t.File(u"b.txt", 10, 100.5, 1); }, {"modified b.txt"}},
      {"a file's time set earlier", [](T& t) { t.Remove(u"b.txt"); t.File(u"b.txt", 10, 99.75, 1); },
       {"modified b.txt"}},
      {"a file made read-only",
       [](T& t) { t.rig.memory.SetAttributes(u"C:\\t\\Sub\\c.txt", attribute::kArchive | attribute::kReadOnly); },
       {"modified Sub\\c.txt"}},
      {"a directory made read-only",
       [](T& t) { t.rig.memory.SetAttributes(u"C:\\t\\Sub\\Deep", attribute::kDirectory | attribute::kReadOnly); },
       {"modified Sub\\Deep"}},
      {"a directory made hidden is gone from what Find reports",
       [](T& t) { t.rig.memory.SetAttributes(u"C:\\t\\Sub\\Deep", attribute::kDirectory | attribute::kHidden); },
       {"removed Sub\\Deep", "removed Sub\\Deep\\d.txt"}},
      {"a file added", [](T& t) { t.File(u"Sub\\new.txt", 1, 1, 50); }, {"added Sub\\new.txt"}},
      {"a directory added with a file", [](T& t) { t.File(u"Sub\\New\\x.txt", 1, 1, 51); },
       {"added Sub\\New", "added Sub\\New\\x.txt"}},
      {"a file removed", [](T& t) { t.Remove(u"a.log"); }, {"removed a.log"}},
      {"a directory removed with its contents", [](T& t) { t.Remove(u"Sub"); },
       {"removed Sub", "removed Sub\\c.txt", "removed Sub\\Deep", "removed Sub\\Deep\\d.txt"}},
      {"a file became a directory", [](T& t) { t.Remove(u"e.txt"); t.File(u"e.txt\\f", 1, 1, 60); },
       {"added e.txt", "added e.txt\\f", "removed e.txt"}},
      {"the last entries removed and one added first",
       [](T& t) { t.Remove(u"e.txt"); t.Remove(u"Sub"); t.File(u"0.txt", 1, 1, 61); },
       {"added 0.txt", "removed e.txt", "removed Sub", "removed Sub\\c.txt", "removed Sub\\Deep",
        "removed Sub\\Deep\\d.txt"}},
  };
  for (const ChangeCase& c : cases) {
    // Every case starts from the same tree. Both the tree and the IDs are reset, as a row left by
    // an earlier case would give its path an ID that the case did not set.
    rig.memory.Remove(u"C:\\t");
    rig.identities.ids.clear();
    SmallTree();
    // Comparing whole vectors checks the order too, and fails on any extra change.
    EXPECT_EQ(ChangesAfter([&] { c.change(*this); }), c.expected) << c.what;
  }
}

TEST_F(ChangesDifferenceTest, AModificationCarriesBothSidesFacts) {
  SmallTree();
  const std::string snapshot = rig.Snapshot();
  Remove(u"b.txt");
  File(u"b.txt", 12, 150, 1, attribute::kArchive | attribute::kHidden);
  // Replaces the whole attribute set, so the hidden flag given above is gone again. The file is
  // therefore still reported, and read-only is the flag that differs from the snapshot.
  rig.memory.SetAttributes(u"C:\\t\\b.txt", attribute::kArchive | attribute::kReadOnly);
  ChangesRig::Compared compared = rig.Compare(snapshot);
  ASSERT_EQ(compared.changes.size(), 1u);
  const Change& c = compared.changes[0];
  EXPECT_EQ(c.kind, ChangeKind::kModified);
  EXPECT_EQ(c.path, u"C:\\t\\b.txt");
  EXPECT_EQ(c.old_path, u"C:\\t\\b.txt");
  EXPECT_FALSE(c.is_directory);
  EXPECT_EQ(c.size, 12);
  EXPECT_EQ(c.old_size, 10);
  // Both sides go through the same conversion to ticks, so the test does not depend on what a tick
  // counts from.
  EXPECT_EQ(c.modified, changes::TicksOf(Date{150}));
  EXPECT_EQ(c.old_modified, changes::TicksOf(Date{100}));
  EXPECT_EQ(c.attributes, attribute::kArchive | attribute::kReadOnly);
  EXPECT_EQ(c.old_attributes, attribute::kArchive);
}

// An ID is one more read of the file system per entry: a comparison reads the IDs of what was added
// or changed, and an entry as the snapshot held it keeps the snapshot's ID, in its replacement too.
TEST_F(ChangesDifferenceTest, AComparisonReadsTheIdsOfWhatWasAddedOrChangedOnly) {
  SmallTree();
  const std::string snapshot = rig.Snapshot();
  // Discards the reads made so far, so the count covers the comparison alone.
  rig.identities.reads = 0;
  ChangesRig::Compared unchanged = rig.Compare(snapshot, true);
  ASSERT_TRUE(unchanged.done.ok());
  EXPECT_THAT(unchanged.changes, IsEmpty());
  EXPECT_EQ(rig.identities.reads, 0);
  // With no ID read, the replacement can match byte for byte only if the IDs were carried over
  // from the old snapshot.
  EXPECT_EQ(unchanged.replacement, snapshot);

  // Same size and ID, but one day later than the 500 in the snapshot: a modification, and so one
  // ID read.
  File(u"e.txt", 50, 501, 7);
  File(u"Sub\new.txt", 1, 600, 8);
  rig.identities.reads = 0;
  ChangesRig::Compared changed = rig.Compare(snapshot, true);
  ASSERT_TRUE(changed.done.ok());
  EXPECT_THAT(Described(changed.changes), UnorderedElementsAre("modified e.txt", "added Sub\new.txt"));
  // One read for the modified file and one for the added one. Checked before the next snapshot is
  // taken, since the walk for that may read IDs as well.
  EXPECT_EQ(rig.identities.reads, 2);
  EXPECT_EQ(changed.replacement, rig.Snapshot());
}

TEST_F(ChangesDifferenceTest, ARenamedFileIsOneMove) {
  SmallTree();
  // The new entry has the ID, size and time that c.txt had, so the pair is told as one move
  // instead of a removal and an addition.
  EXPECT_THAT(ChangesAfter([&] {
                Remove(u"Sub\\c.txt");
                File(u"renamed.txt", 30, 300, 4);
              }),
              ElementsAre("moved renamed.txt <- Sub\\c.txt"));
}

TEST_F(ChangesDifferenceTest, ANameChangedInLetterCaseOnlyIsAMoveOfThatEntryAlone) {
  SmallTree();
  // Only entries whose own name or facts changed are told. SUB\c.txt and SUB\Deep have new paths
  // merely because their parent was renamed, so they are left out; d.txt grew from 40 to 41 and is
  // told as modified, with its old path.
  EXPECT_THAT(ChangesAfter([&] {
                Remove(u"b.txt");
                File(u"B.TXT", 10, 100, 1);
                Remove(u"Sub");
                Directory(u"SUB", 3);
                File(u"SUB\\c.txt", 30, 300, 4);
                Directory(u"SUB\\Deep", 5);
                File(u"SUB\\Deep\\d.txt", 41, 400, 6);
              }),
              ElementsAre("moved B.TXT <- b.txt", "moved SUB <- Sub", "modified SUB\\Deep\\d.txt <- Sub\\Deep\\d.txt"));
}

// Old holds 1,000 files; the directory is renamed, and meanwhile one file inside is changed, one
// removed, one added and one renamed.
TEST_F(ChangesDifferenceTest, ARenamedDirectoryIsOneMoveAndItsContentsAreComparedUnderTheNewName) {
  SmallTree();
  Directory(u"Old", 1000);
  // File IDs run from 2000 to 2999, clear of the directories' 1000 and 1001, of 1002 for g, and of
  // the small tree's 1 to 7.
  for (std::uint64_t i = 0; i < 1000; ++i) {
    const std::string number = std::to_string(i);
    File(u"Old\\f" + Text(number.begin(), number.end()), 7, 7, 2000 + i);
  }
  Directory(u"Old\\Inner", 1001);
  File(u"Old\\Inner\\g", 8, 8, 1002);
  const std::string snapshot = rig.Snapshot();
  // A rename is acted out by removing the old directory and building the new one with the same
  // IDs.
  rig.memory.Remove(u"C:\\t\\Old");
  Directory(u"New", 1000);
  for (std::uint64_t i = 0; i < 1000; ++i) {
    const std::string number = std::to_string(i);
    // File 7 is left out and becomes a removal. File 8 is called eight but keeps ID 2008, so it is
    // a move inside the moved directory. File 5 grows from 7 to 70 and is modified. The other 997
    // files must not be told at all.
    if (i == 7) continue;
    const Text name = i == 8 ? Text(u"eight") : u"f" + Text(number.begin(), number.end());
    File(u"New\\" + name, i == 5 ? 70 : 7, 7, 2000 + i);
  }
  File(u"New\\added", 1, 1, 5000);
  Directory(u"New\\Inner", 1001);
  File(u"New\\Inner\\g", 8, 8, 1002);
  ChangesRig::Compared compared = rig.Compare(snapshot);
  ASSERT_TRUE(compared.done.ok());
  // The order among the contents is left open here; only the directory's place ahead of them is
  // checked, below.
  EXPECT_THAT(Described(compared.changes),
              UnorderedElementsAre("moved New <- Old", "added New\\added", "modified New\\f5 <- Old\\f5",
                                   "moved New\\eight <- Old\\f8", "removed Old\\f7"));
  EXPECT_EQ(Describe(compared.changes.front()), "moved New <- Old") << "a directory comes before its contents";
}

TEST_F(ChangesDifferenceTest, AnIdAloneIsNoMoveOfAFile) {
  struct Case {
    const char* what;
    std::int64_t size;
    double modified;
    std::vector<std::string> expected;
  };
  // The deleted file had ID 4, size 30 and time 300. A file system may give a freed ID to a new
  // file, so for a file the size and the time must agree as well: 31 at 300 and 30 at 301 are new
  // files, and 30 at 300 is the moved one.
  const std::vector<Case> cases = {
      {"a new file given the ID of one just deleted", 31, 300, {"added new.txt", "removed Sub\\c.txt"}},
      {"the same, written at another time", 30, 301, {"added new.txt", "removed Sub\\c.txt"}},
      {"the same size and time: the file itself", 30, 300, {"moved new.txt <- Sub\\c.txt"}},
  };
  for (const Case& c : cases) {
    // Resets tree and IDs, so that new.txt from the previous case is gone before the next
    // snapshot.
    rig.memory.Remove(u"C:\\t");
    rig.identities.ids.clear();
    SmallTree();
    EXPECT_EQ(ChangesAfter([&] {
                Remove(u"Sub\\c.txt");
                File(u"new.txt", c.size, c.modified, 4);
              }),
              c.expected)
        << c.what;
  }
}

TEST_F(ChangesDifferenceTest, WithoutFileIdsAMoveIsARemovalAndAnAddition) {
  SmallTree();
  const std::string snapshot = rig.Snapshot();
  rig.memory.Remove(u"C:\\t\\Sub");
  // Has the size and time of the old Sub\c.txt but no ID in the table. Equal facts without a
  // matching ID are not enough for a move.
  rig.memory.AddFile(u"C:\\t\\Elsewhere\\c.txt", 30, attribute::kArchive, Date{300});
  rig.identities.ids.clear();
  ChangesRig::Compared compared = rig.Compare(snapshot);
  ASSERT_TRUE(compared.done.ok());
  EXPECT_THAT(Described(compared.changes),
              ElementsAre("added Elsewhere", "added Elsewhere\\c.txt", "removed Sub", "removed Sub\\c.txt",
                          "removed Sub\\Deep", "removed Sub\\Deep\\d.txt"));
}

TEST_F(ChangesDifferenceTest, ADirectoryThatCannotBeReadLosesNothing) {
  SmallTree();
  const std::string snapshot = rig.Snapshot();
  // Set only after the snapshot was taken, so the old side knows what lies in Sub while the new
  // walk cannot list it.
  rig.reader.refused = {u"C:\\t\\Sub"};
  File(u"z.txt", 1, 1, 70);
  ChangesRig::Compared compared = rig.Compare(snapshot, true);
  ASSERT_TRUE(compared.done.ok());
  // The entries below Sub went unseen, but that does not prove them gone, so none is told as
  // removed. The rest of the tree is still compared.
  EXPECT_THAT(Described(compared.changes), ElementsAre("added z.txt"));
  // The refused directory is reported once as an event, while the comparison itself succeeds.
  ASSERT_EQ(rig.events.failures.size(), 1u);
  EXPECT_EQ(rig.events.failures[0].path, u"C:\\t\\Sub");
  EXPECT_EQ(rig.events.failures[0].error.number, failure::kPermissionDenied);
  ASSERT_TRUE(compared.replacement);

  // The replacement kept what lies below the directory: once it can be read again, nothing is new.
  rig.reader.refused.clear();
  ChangesRig::Compared again = rig.Compare(*compared.replacement, true);
  ASSERT_TRUE(again.done.ok());
  EXPECT_THAT(Described(again.changes), IsEmpty());
  EXPECT_EQ(again.replacement, rig.Snapshot());
}

TEST_F(ChangesDifferenceTest, ADirectoryThatCannotBeReadWithFilesOnlyLosesNothingEither) {
  SmallTree();
  scan::Settings files;
  const std::string snapshot = rig.Snapshot(files);
  // A files-only snapshot has no entry for Deep itself, just Sub\Deep\d.txt, so the file has to be
  // recognised as lying below the refused directory by its path.
  rig.reader.refused = {u"C:\\t\\Sub\\Deep"};
  Remove(u"Sub\\c.txt");
  ChangesRig::Compared compared = rig.Compare(snapshot, true);
  ASSERT_TRUE(compared.done.ok());
  // Sub itself could be listed, so the file missing from it is a real removal; d.txt, one level
  // further down, is not told.
  EXPECT_THAT(Described(compared.changes), ElementsAre("removed Sub\\c.txt"));
  rig.reader.refused.clear();
  ASSERT_TRUE(compared.replacement);
  EXPECT_THAT(Described(rig.Compare(*compared.replacement).changes), IsEmpty());
}

// Listings of the directories named give their first `kept` entries, then break off.
class BreakingReader final : public ForwardingReader {
 public:
  using ForwardingReader::ForwardingReader;
  // Passes other listings and outright failures through unchanged. For the broken directory the
  // outcome still succeeds, but carries a shortened list and the error that ended it.
  Outcome<Listing> ReadListing(const Text& pattern, std::uint16_t mask, ShortNames short_names) override {
    Outcome<Listing> listing = ForwardingReader::ReadListing(pattern, mask, short_names);
    if (!listing || pattern != broken + u"\\*") return listing;
    Listing cut = std::move(listing).value();
    // The minimum keeps resize from adding empty entries when the listing is shorter than the
    // limit.
    cut.entries.resize(std::min(cut.entries.size(), kept));
    cut.broken_off = Failure(failure::kDeviceIoError, broken);
    return cut;
  }
  // Overridden as well, and always answering through ReadListing, so that a walk using this call
  // cannot get the uncut listing.
  std::optional<Outcome<Listing>> ReadListingWithin(const Text& pattern, std::uint16_t mask, ShortNames short_names,
                                                    std::size_t) override {
    return ReadListing(pattern, mask, short_names);
  }
  Text broken;
  // Counts the "." and ".." entries too, so 4 leaves two real names.
  std::size_t kept = 0;
};

TEST_F(ChangesDifferenceTest, AListingThatBreaksOffTellsNoRemovalAndReplacesNothing) {
  // The digit's character code serves as the ID, 49 to 53, which differs from the 9 and 10 given
  // below. The names are added out of order on purpose, so what gets cut off is not simply the end
  // of the sorted list.
  for (const char* name : {"k5", "k3", "k1", "k4", "k2"}) File(u"Broken\\" + Text(name, name + 2), 1, 1, name[1]);
  File(u"Broken\\k4x", 1, 1, 9);
  File(u"after.txt", 1, 1, 10);
  const std::string snapshot = rig.Snapshot();
  // Really gone, but a listing that broke off cannot show that, so it must not be told. The
  // removal of after.txt can be told, because the root's own listing was complete.
  Remove(u"Broken\\k4x");
  Remove(u"after.txt");
  BreakingReader breaking(rig.memory);
  breaking.broken = u"C:\\t\\Broken";
  breaking.kept = 4;  // ".", "..", k5 and k3: k1 and k2 are missing between those read
  KeptChanges kept;
  MemoryOutput out;
  BytesInput in(snapshot);
  changes::WalkPorts ports{breaking, nullptr, rig.clock, rig.events, rig.identities};
  Outcome<changes::ComparisonDone> done = changes::CompareWithSnapshot(ports, in, u"C:\\snap.bin", kept, &out);
  ASSERT_TRUE(done.ok());
  EXPECT_THAT(Described(kept.all), ElementsAre("removed after.txt"));
  // The comparison succeeds and tells what it can, yet the old snapshot stays, unlike with a
  // directory that was refused outright, where a replacement is written.
  EXPECT_FALSE(done.value().replaced);
  EXPECT_FALSE(out.committed);
  ASSERT_EQ(rig.events.failures.size(), 1u);
  EXPECT_EQ(rig.events.failures[0].path, u"C:\\t\\Broken");
}

TEST_F(ChangesDifferenceTest, AMissingRootChangesNothingAndReplacesNothing) {
  SmallTree();
  const std::string snapshot = rig.Snapshot();
  // An unreachable root, such as a drive that is not connected, must end in an error and not in a
  // removal of every entry.
  rig.memory.Remove(u"C:\\t");
  ChangesRig::Compared compared = rig.Compare(snapshot, true);
  ASSERT_FALSE(compared.done.ok());
  EXPECT_EQ(compared.done.error().number, failure::kPathNotFound);
  EXPECT_THAT(compared.changes, IsEmpty());
  EXPECT_FALSE(compared.replacement);

  MemoryOutput out;
  EXPECT_FALSE(changes::WriteSnapshot(rig.Ports(), {u"C:\\t", ChangesRig::Both()}, out).ok());
  EXPECT_FALSE(out.committed);
}

TEST_F(ChangesDifferenceTest, ACancelledWalkReplacesNothing) {
  SmallTree();
  const std::string snapshot = rig.Snapshot();
  Remove(u"e.txt");
  changes::WalkControl control;
  // Makes progress fall due even in a walk this small, which the cancel below relies on.
  rig.clock.step_ms = 1000;
  // Cancels from inside the walk, so the test needs no second thread and no timing.
  rig.events.on_progress = [&] { control.Cancel(); };
  changes::WalkPorts ports = rig.Ports();
  ports.control = &control;
  KeptChanges kept;
  MemoryOutput out;
  BytesInput in(snapshot);
  Outcome<changes::ComparisonDone> done = changes::CompareWithSnapshot(ports, in, u"C:\\snap.bin", kept, &out);
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error().number, 18);
  EXPECT_THAT(kept.all, IsEmpty()) << "the removal is told only at the walk's end";
  EXPECT_FALSE(out.committed);

  MemoryOutput snapshot_out;
  EXPECT_FALSE(changes::WriteSnapshot(ports, {u"C:\\t", ChangesRig::Both()}, snapshot_out).ok());
  EXPECT_FALSE(snapshot_out.committed);
  // Without the callback nothing cancels during the next walk. The Cancel that follows comes
  // before that walk starts and must not carry over into it.
  rig.events.on_progress = nullptr;
  control.Cancel();  // between operations: nothing to end
  EXPECT_TRUE(changes::WriteSnapshot(ports, {u"C:\\t", ChangesRig::Both()}, snapshot_out).ok());
}

TEST_F(ChangesDifferenceTest, ARefusedSnapshotIsNeverTakenForAnEmptyTree) {
  SmallTree();
  const std::string snapshot = rig.Snapshot();
  // Half a snapshot, its first 30 bytes, nothing at all, and unrelated text. If any of them were
  // read as a snapshot that simply ended early, the entries missing from it would be told as
  // additions and the snapshot would be replaced.
  for (const std::string& bad : {snapshot.substr(0, snapshot.size() / 2), snapshot.substr(0, 30), std::string(),
                                 std::string("not a snapshot")}) {
    ChangesRig::Compared compared = rig.Compare(bad, true);
    ASSERT_FALSE(compared.done.ok());
    EXPECT_EQ(compared.done.error(), Failure(failure::kTypeMismatch, u"C:\\snap.bin"));
    EXPECT_FALSE(compared.replacement);
  }
}

// The difference on its own, fed entries as a walk would: times to the 100 ns unit.
TEST_F(ChangesDifferenceTest, ATimeOneUnitEarlierOrLaterIsAModification) {
  // Entries differ only in path and time, and have no ID, so nothing but the time can make one a
  // modification.
  const auto file = [](Text path, changes::Ticks modified) {
    return changes::SnapshotEntry{std::move(path), false, 1, modified, attribute::kArchive, {}};
  };
  MemoryOutput out;
  changes::SnapshotWriter writer(out);
  // The calls go in a fixed order: Begin, the entries as a walk would bring them, then End. The
  // reader is opened before the difference takes entries from it.
  ASSERT_TRUE(writer.Begin({u"C:\\t", {}}).ok());
  for (const auto& entry : {file(u"a", 1000), file(u"b", 1000), file(u"c", 1000)}) ASSERT_TRUE(writer.Add(entry).ok());
  ASSERT_TRUE(writer.End().ok());
  BytesInput in(out.written);
  changes::SnapshotReader before(in, u"C:\\snap.bin");
  ASSERT_TRUE(before.Open().ok());
  KeptChanges kept;
  changes::Difference difference(rig.memory, before, kept, nullptr);
  // Against 1000 in the snapshot, a is one unit earlier, b equal and c one unit later, so a and c
  // are told and b is not.
  for (const auto& entry : {file(u"a", 999), file(u"b", 1000), file(u"c", 1001)})
    ASSERT_TRUE(difference.Walked(entry).ok());
  ASSERT_TRUE(difference.Finish().ok());
  ASSERT_EQ(kept.all.size(), 2u);
  EXPECT_EQ(kept.all[0].path, u"a");
  EXPECT_EQ(kept.all[0].modified, 999);
  EXPECT_EQ(kept.all[1].path, u"c");
  EXPECT_EQ(kept.all[1].old_modified, 1000);
}

TEST_F(ChangesDifferenceTest, ASnapshotOutOfTheWalksOrderIsRefused) {
  MemoryOutput out;
  changes::SnapshotWriter writer(out);
  ASSERT_TRUE(writer.Begin({u"C:\\t", {}}).ok());
  // The writer accepts the entries in the wrong order, b before a; it is the reading side that
  // must notice.
  for (const char16_t* path : {u"b", u"a"})
    ASSERT_TRUE(writer.Add({path, false, 1, 1, attribute::kArchive, {}}).ok());
  ASSERT_TRUE(writer.End().ok());
  BytesInput in(out.written);
  changes::SnapshotReader before(in, u"C:\\snap.bin");
  ASSERT_TRUE(before.Open().ok());
  KeptChanges kept;
  changes::Difference difference(rig.memory, before, kept, nullptr);
  // Nothing was walked, so Finish has to read the whole snapshot as leftovers. It meets a after b
  // and fails, where it could otherwise have told both as removed.
  const Status finished = difference.Finish();
  ASSERT_FALSE(finished.ok());
  EXPECT_EQ(finished.error(), Failure(failure::kTypeMismatch, u"C:\\snap.bin"));
}

// A reader to which "x" and "y" are one name, as two names differing only in letter case in one Linux
// directory are to the platform.
class OneNameReader final : public ForwardingReader {
 public:
  using ForwardingReader::ForwardingReader;
  bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) const override {
    return ForwardingReader::EqualIgnoringCase(Fold(a), Fold(b));
  }
  // Has to fold just as the equality does. If the order told x and y apart while the equality did
  // not, the two answers would contradict each other.
  int CompareIgnoringCase(std::u16string_view a, std::u16string_view b) const override {
    return ForwardingReader::CompareIgnoringCase(Fold(a), Fold(b));
  }

 private:
  // Maps y to x wherever it occurs in the text, so a full path folds as well as a single name:
  // C:\t\y becomes C:\t\x.
  static Text Fold(std::u16string_view name) {
    Text folded(name);
    std::replace(folded.begin(), folded.end(), u'y', u'x');
    return folded;
  }
};

TEST_F(ChangesDifferenceTest, TwoNamesThePlatformTakesForOneFailNamingTheSecond) {
  // The in-memory tree holds these as two entries; only the reader placed over it takes them for
  // one name.
  File(u"x", 1, 1, 1);
  File(u"y", 2, 2, 2);
  OneNameReader one_name(rig.memory);
  changes::WalkPorts ports{one_name, nullptr, rig.clock, rig.events, rig.identities};
  MemoryOutput out;
  const Outcome<std::int64_t> written = changes::WriteSnapshot(ports, {u"C:\\t", ChangesRig::Both()}, out);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), Failure(failure::kInvalidArgument, u"C:\\t\\y"));
  EXPECT_FALSE(out.committed);

  // The snapshot is taken with x alone, through the rig's ordinary reader, and y is put back
  // afterwards. The clash is then met in the comparison's own walk and not in the snapshot.
  rig.memory.Remove(u"C:\\t\\y");
  const std::string snapshot = rig.Snapshot();
  File(u"y", 2, 2, 2);
  BytesInput in(snapshot);
  KeptChanges kept;
  const Outcome<changes::ComparisonDone> done = changes::CompareWithSnapshot(ports, in, u"C:\\snap.bin", kept, nullptr);
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error(), Failure(failure::kInvalidArgument, u"C:\\t\\y"));
}

}  // namespace
}  // namespace pallwick::testing

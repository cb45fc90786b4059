// FileScanSimple on the in-memory file system.

#include "listing/file_listing.h"
#include "listing_support.h"

namespace pallwick::testing {
namespace {

// C:\dir holds, in this order: b.txt, a.txt, a sub-directory that matches "*.txt", a hidden and a
// system file, and notes.md. The root of C: holds root.txt.
void AddFlatTree(MemoryReader& fs) {
  // The reader lists a directory in the order its entries were added, so putting b.txt ahead of
  // a.txt makes any sorting show up in the expected lists.
  fs.AddFile(u"C:\\root.txt");
  fs.AddFile(u"C:\\dir\\b.txt");
  fs.AddFile(u"C:\\dir\\a.txt");
  fs.AddDirectory(u"C:\\dir\\sub.txt");
  // Sits one level down and matches "*.txt", so a scan that descended into sub.txt would list it
  // and fail the suites below.
  fs.AddFile(u"C:\\dir\\sub.txt\\inner.txt");
  fs.AddFile(u"C:\\dir\\hidden.txt", 0, attribute::kArchive | attribute::kHidden);
  fs.AddFile(u"C:\\dir\\system.txt", 0, attribute::kArchive | attribute::kSystem);
  fs.AddFile(u"C:\\dir\\notes.md");
}

class FlatListing : public ::testing::Test {
 protected:
  void SetUp() override { AddFlatTree(rig.tree); }
  void Scan(Value& dir, const Value& filter) { FileScanSimple(rig.tricks, dir, filter); }
  Texts FileList() { return Rig::Texts(*rig.tricks.FileList()); }
  Rig rig;
};

TEST_F(FlatListing, NormalisesTheDirectoryAndJoinsEachNameToItsText) {
  struct Case {
    const char* label;
    Value dir;
    Value afterwards;
    Texts entries;
    Numbers failures;
  };
  // At most one trailing separator is dropped and the join then adds a backslash. "C:\dir\\"
  // therefore comes back as "C:\dir\" and its entries read "C:\dir\\b.txt", with the doubled
  // separator kept.
  const Case cases[] = {
      {"plain", Value(u"C:\\dir"), Value(u"C:\\dir"), {u"C:\\dir\\b.txt", u"C:\\dir\\a.txt"}, {}},
      {"one trailing separator", Value(u"C:\\dir\\"), Value(u"C:\\dir"), {u"C:\\dir\\b.txt", u"C:\\dir\\a.txt"}, {}},
      {"two trailing separators", Value(u"C:\\dir\\\\"), Value(u"C:\\dir\\"),
       {u"C:\\dir\\\\b.txt", u"C:\\dir\\\\a.txt"}, {}},
      {"forward slash", Value(u"C:/dir/"), Value(u"C:/dir"), {u"C:/dir\\b.txt", u"C:/dir\\a.txt"}, {}},
      {"drive root", Value(u"C:\\"), Value(u"C:"), {u"C:\\root.txt"}, {}},
      {"Null: recorded, kept, root of the current drive", Value(Null{}), Value(Null{}), {u"\\root.txt"},
       {failure::kInvalidUseOfNull}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // FileList and the recorded events accumulate over calls, so each case needs a rig of its own.
    Rig fresh;
    AddFlatTree(fresh.tree);
    // FileScanSimple writes the normalised directory back into its argument, so it gets a copy
    // while the row keeps the original.
    Value dir = c.dir;
    FileScanSimple(fresh.tricks, dir, Value(u"*.txt"));
    EXPECT_EQ(Rig::Texts(*fresh.tricks.FileList()), c.entries);
    EXPECT_EQ(dir, c.afterwards);
    EXPECT_EQ(EventNumbers(fresh.events), c.failures);
  }
}

TEST_F(FlatListing, HiddenAndSystemFilesAndDirectoriesAreNeverListedInTheFileSystemsOrder) {
  Value dir(u"C:\\dir");
  // sub.txt, hidden.txt and system.txt match this filter too, so it is their attributes that keep
  // them out.
  Scan(dir, Value(u"*.*"));
  EXPECT_EQ(FileList(), (Texts{u"C:\\dir\\b.txt", u"C:\\dir\\a.txt", u"C:\\dir\\notes.md"}));
}

TEST_F(FlatListing, AnEmptyFilterListsEveryOrdinaryFile) {
  Value dir(u"C:\\dir");
  Scan(dir, Value());
  EXPECT_EQ(FileList(), (Texts{u"C:\\dir\\b.txt", u"C:\\dir\\a.txt", u"C:\\dir\\notes.md"}));
  // With nothing after the join, the pattern is the directory and its separator alone.
  EXPECT_EQ(rig.log.Calls().front().argument, u"C:\\dir\\");
}

TEST_F(FlatListing, NoMatchAddsNothingAndLeavesTheErrorPropertiesAlone) {
  // A mark that must survive: neither the empty result nor the end of the listing may overwrite
  // it.
  rig.tricks.error_num = 77;
  Value dir(u"C:\\dir");
  Scan(dir, Value(u"*.none"));
  EXPECT_TRUE(FileList().empty());
  EXPECT_EQ(rig.events.count(), 0u);
  EXPECT_EQ(rig.tricks.error_num, 77);
}

TEST_F(FlatListing, TwoCallsListTwice) {
  Value dir(u"C:\\dir");
  Scan(dir, Value(u"?.txt"));
  // The second call appends to the same list. A key shared with the first call would raise an
  // event, and none is expected.
  Scan(dir, Value(u"?.txt"));
  EXPECT_EQ(FileList(), (Texts{u"C:\\dir\\b.txt", u"C:\\dir\\a.txt", u"C:\\dir\\b.txt", u"C:\\dir\\a.txt"}));
  EXPECT_EQ(rig.events.count(), 0u);
}

TEST_F(FlatListing, AFilterWithoutTextFormStartsAnEmptyPattern) {
  Value dir(u"C:\\dir");
  Scan(dir, OpaqueWithoutText());
  EXPECT_TRUE(FileList().empty());
  // The order matters: converting the filter fails first, then the listing starts on the empty
  // pattern that is left and fails in turn.
  EXPECT_EQ(EventNumbers(rig.events), (Numbers{failure::kTypeMismatch, failure::kBadFileName}));
}

TEST_F(FlatListing, AMissingDirectoryIsRecordedOnce) {
  Value dir(u"C:\\nowhere");
  Scan(dir, Value(u"*"));
  EXPECT_TRUE(FileList().empty());
  EXPECT_EQ(EventNumbers(rig.events), Numbers{failure::kPathNotFound});
}

TEST_F(FlatListing, AFailingListNextEndsTheListingOnceWithoutRepeatingTheName) {
  // One name goes through and the step after it fails, so b.txt is listed and a.txt is never
  // reached.
  rig.log.InjectBreak(u"C:\\dir\\*.txt", 1, Injected(57));
  Value dir(u"C:\\dir");
  Scan(dir, Value(u"*.txt"));
  EXPECT_EQ(FileList(), Texts{u"C:\\dir\\b.txt"});
  EXPECT_EQ(EventNumbers(rig.events), Numbers{57});
}

TEST_F(FlatListing, AFailedAdditionLosesThatPathAlone) {
  auto stubborn = std::make_shared<StubbornCollection>();
  // Unlike a failing step, a refused item leaves the listing running, so a.txt and notes.md still
  // arrive after the one event.
  stubborn->refused_items = {u"C:\\dir\\b.txt"};
  rig.tricks.SetFileList(stubborn);
  Value dir(u"C:\\dir");
  Scan(dir, Value(u"*"));
  EXPECT_EQ(FileList(), (Texts{u"C:\\dir\\a.txt", u"C:\\dir\\notes.md"}));
  EXPECT_EQ(EventNumbers(rig.events), Numbers{70});
}

}  // namespace
}  // namespace pallwick::testing

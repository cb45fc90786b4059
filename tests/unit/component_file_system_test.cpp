// The shared enumeration over the in-memory reader, and the recording reader around it.

#include <gtest/gtest.h>

#include <vector>

#include "component/base/failures.h"
#include "component/files/file_system.h"
#include "support/memory_reader.h"
#include "support/recording_reader.h"
#include "support/outcome_matchers.h"

namespace pallwick {
namespace {

using testing::Fails;
using testing::FailsWith;
using testing::HasValue;

using Service = RecordingReader::Service;

// Runs one enumeration to its end: ListFirst, then ListNext until it gives an empty text. A
// failure ends the loop too, and is then reported while the names gathered so far are still
// returned. It replaces whatever enumeration the file system had in progress, so a test cannot
// call it between its own ListNext calls and expect to go on.
std::vector<Text> ListAll(FileSystem& fs, const Text& pattern, std::uint16_t mask) {
  std::vector<Text> names;
  Outcome<Text> name = fs.ListFirst(pattern, mask);
  // value() is asked only once ok() has held, so the order of the two conditions matters.
  while (name.ok() && !name.value().empty()) {
    names.push_back(name.value());
    name = fs.ListNext();
  }
  EXPECT_TRUE(name.ok()) << "listing " << std::string(pattern.begin(), pattern.end()) << " failed";
  return names;
}


// A directory with one entry of every kind the listings must tell apart, in a deliberate order.
class MemoryListing : public ::testing::Test {
 protected:
  // The lengths 10 and 20 differ so that later tests can tell by length which file was read or
  // copied. Files and directories are mixed, so a listing that grouped or sorted them would not
  // match the expected order.
  void SetUp() override {
    tree.AddFile(u"C:\\d\\b.txt", 10);
    tree.AddDirectory(u"C:\\d\\Sub");
    // The upper-case extension makes the "*.txt" patterns prove that case is ignored, and the
    // read-only attribute is what the deletion and copy tests run into.
    tree.AddFile(u"C:\\d\\a.TXT", 20, attribute::kArchive | attribute::kReadOnly);
    tree.AddFile(u"C:\\d\\hidden.txt", 1, attribute::kArchive | attribute::kHidden);
    tree.AddFile(u"C:\\d\\system.txt", 1, attribute::kArchive | attribute::kSystem);
    tree.AddDirectory(u"C:\\d\\HidDir", attribute::kDirectory | attribute::kHidden);
    tree.AddDirectory(u"C:\\d\\SysDir", attribute::kDirectory | attribute::kSystem);
    // With no attributes at all it must still be listed as an ordinary file, and a query must give
    // 0 as a value, not as a failure.
    tree.AddFile(u"C:\\d\\plain", 0, 0);
    // The archive attribute must not make it pass for a file: mask::kFiles leaves it out, and
    // mask::kFilesAndDirectories lists it.
    tree.AddDirectory(u"C:\\d\\Archived", attribute::kDirectory | attribute::kArchive);
  }
  // Members are constructed in the order declared, and the recorder is built on the tree and the
  // file system on the recorder, so these three cannot be reordered. Tests change the tree
  // directly and read through fs, with log counting what passes between.
  MemoryReader tree;
  RecordingReader log{tree};
  FileSystem fs{log};
};

TEST_F(MemoryListing, MaskZeroListsOrdinaryFilesInTheOrderAdded) {
  EXPECT_EQ(ListAll(fs, u"C:\\d\\*", mask::kFiles), (std::vector<Text>{u"b.txt", u"a.TXT", u"plain"}));
}

TEST_F(MemoryListing, MaskSixteenAddsDirectoriesAfterTheDotEntries) {
  // The hidden and system entries stay out under this mask as well: it adds directories, not every
  // attribute.
  const std::vector<Text> expected{u".", u"..", u"b.txt", u"Sub", u"a.TXT", u"plain", u"Archived"};
  EXPECT_EQ(ListAll(fs, u"C:\\d\\*", mask::kFilesAndDirectories), expected);
  EXPECT_EQ(ListAll(fs, u"C:\\d\\", mask::kFilesAndDirectories), expected) << "a trailing separator lists all";
  // Forward slashes and another case reach the same directory, and "*.*" takes names without a
  // dot, such as Sub and plain.
  EXPECT_EQ(ListAll(fs, u"c:/D/*.*", mask::kFilesAndDirectories), expected);
}

TEST_F(MemoryListing, DotEntriesOnlyWhereThePatternTakesThemAndNeverAtADriveRoot) {
  EXPECT_EQ(ListAll(fs, u"C:\\d\\*.txt", mask::kFilesAndDirectories), (std::vector<Text>{u"b.txt", u"a.TXT"}));
  // The root holds just d here; a listing of any other directory with "*" would begin with the two
  // dot entries.
  EXPECT_EQ(ListAll(fs, u"C:\\*", mask::kFilesAndDirectories), (std::vector<Text>{u"d"}));
}

TEST_F(MemoryListing, RelativeAndDriveRelativePatternsKeepTheirDirectoryPart) {
  tree.SetCurrentDirectory(u"C:\\d");
  EXPECT_EQ(ListAll(fs, u"*.txt", mask::kFiles), (std::vector<Text>{u"b.txt", u"a.TXT"}));
  // The directory is kept as the caller wrote it, not as it was resolved: a bare pattern gives an
  // empty one although C:\d was read. The next two patterns likewise keep their leading separator
  // and their "..".
  EXPECT_EQ(fs.CurrentListing()->directory, u"");
  EXPECT_EQ(ListAll(fs, u"\\d\\b*", mask::kFiles), (std::vector<Text>{u"b.txt"}));
  EXPECT_EQ(fs.CurrentListing()->directory, u"\\d\\");
  ASSERT_TRUE(fs.ListFirst(u"Sub\\..\\a*", mask::kFiles).ok());
  EXPECT_EQ(fs.CurrentListing()->directory, u"Sub\\..\\");
  EXPECT_FALSE(fs.CurrentListing()->entries.front().facts) << "the memory listing records no facts";
}

TEST_F(MemoryListing, NoMatchIsEmptyButAMissingDirectoryOrABadPatternFails) {
  // The directory exists, so finding nothing is a success whose value is the empty text, the same
  // mark that ends an enumeration.
  EXPECT_THAT(fs.ListFirst(u"C:\\d\\*.none", mask::kFilesAndDirectories), HasValue(u""));

  EXPECT_THAT(fs.ListFirst(u"C:\\nowhere\\*", mask::kFiles), Fails(Failure(failure::kPathNotFound, u"C:\\nowhere\\*")));
  // A file standing where a directory is needed counts as a missing path, as does a drive the tree
  // does not have.
  EXPECT_THAT(fs.ListFirst(u"C:\\d\\b.txt\\*", mask::kFiles), FailsWith(failure::kPathNotFound));
  EXPECT_THAT(fs.ListFirst(u"D:\\*", mask::kFiles), FailsWith(failure::kPathNotFound));
  EXPECT_THAT(fs.ListFirst(u"", mask::kFiles), FailsWith(failure::kBadFileName));
  // The length 11 is six characters of "C:\d\*", the NUL and four of ".txt". Without it the text
  // would end at the NUL and be a good pattern that lists the whole directory.
  EXPECT_THAT(fs.ListFirst(Text(u"C:\\d\\*\0.txt", 11), mask::kFiles), FailsWith(failure::kBadFileName));
  // The four are "*.none", nowhere, b.txt\* and D:\*. The empty pattern and the one with a NUL are
  // refused before the reader is asked.
  EXPECT_EQ(log.PhysicalReads(), 4u) << "only the listings that reached the tree read it";
}

TEST_F(MemoryListing, OneSharedEnumerationAndResumeWithoutRereading) {
  ASSERT_THAT(fs.ListFirst(u"C:\\d\\*", mask::kFiles), HasValue(u"b.txt"));
  // Keeps hold of the first listing, since the next ListFirst makes another one current.
  auto outer = fs.CurrentListing();
  ASSERT_THAT(fs.ListFirst(u"C:\\d\\*.txt", mask::kFiles), HasValue(u"b.txt"));
  EXPECT_THAT(fs.ListNext(), HasValue(u"a.TXT")) << "ListNext continues the latest ListFirst";
  EXPECT_THAT(fs.ListNext(), HasValue(u""));

  // Positions in a listing count from 1: of b.txt, a.TXT and plain the second is a.TXT, so the
  // ListNext after it gives plain. The two reads counted below are the two ListFirst calls;
  // resuming adds none.
  EXPECT_EQ(fs.Resume(outer, 2), u"a.TXT");
  EXPECT_THAT(fs.ListNext(), HasValue(u"plain"));
  EXPECT_THAT(fs.ListNext(), HasValue(u""));
  EXPECT_EQ(log.PhysicalReads(), 2u);
  EXPECT_EQ(fs.Tally().resumed_steps, 2u) << "the Resume stands for a ListFirst and one ListNext";
}

TEST_F(MemoryListing, AFailedStartAbandonsTheEnumerationInProgress) {
  // A start can fail because the directory is missing or because the reader itself fails; both
  // must leave no current listing, so that ListNext cannot go on with the earlier enumeration.
  for (bool injected : {false, true}) {
    ASSERT_THAT(fs.ListFirst(u"C:\\d\\*", mask::kFiles), HasValue(u"b.txt"));
    // Injected after the good ListFirst, because it is good for one call and would otherwise be
    // spent there. The path is spelled in another case to show that injections match without
    // regard to it.
    if (injected) log.InjectFailure(Service::ReadListing, u"c:\\D\\*", Failure(failure::kDiskNotReady), 1);
    ASSERT_FALSE(fs.ListFirst(injected ? u"C:\\d\\*" : u"C:\\gone\\*", mask::kFiles).ok());
    EXPECT_EQ(fs.CurrentListing(), nullptr) << "injected " << injected;
    EXPECT_FALSE(fs.ListNext().ok());
  }
}

TEST_F(MemoryListing, ABrokenOffReadListsWhatItReadAndThenFailsEachStep) {
  // The read gives two entries and then breaks. The listing would have had a third, plain, so the
  // third step must give the failure and not the empty text that marks a proper end.
  log.InjectBreak(u"C:\\D\\*", 2, Failure(70000), 1);
  ASSERT_THAT(fs.ListFirst(u"C:\\d\\*", mask::kFiles), HasValue(u"b.txt"));
  EXPECT_THAT(fs.ListNext(), HasValue(u"a.TXT")) << "the entries read before the break are listed";
  Outcome<Text> failed = fs.ListNext();
  ASSERT_THAT(failed, FailsWith(70000)) << "any number, even outside 16 bits";
  EXPECT_THAT(fs.ListNext(), FailsWith(70000)) << "a failed ListNext does not step on";
  EXPECT_EQ(ListAll(fs, u"C:\\d\\*", mask::kFiles), (std::vector<Text>{u"b.txt", u"a.TXT", u"plain"}))
      << "the break is used up";

  // With no entry read there is nothing to list first, so the failure comes from ListFirst itself.
  log.InjectBreak(u"C:\\d\\*.txt", 0, Failure(failure::kDeviceIoError), 1);
  EXPECT_THAT(fs.ListFirst(u"C:\\d\\*.txt", mask::kFiles), FailsWith(failure::kDeviceIoError))
      << "a read that broke off before its first entry fails the start";
}

TEST_F(MemoryListing, InjectedFailuresHitTheNamedCallsAfterTheSkippedOnes) {
  // The first number is how many calls fail, the second how many are let through before that. With
  // 1 and 1 the first query succeeds, the second fails and the third succeeds again.
  log.InjectFailure(Service::ReadAttributes, u"C:\\D\\PLAIN", Failure(70000), 1, 1);
  EXPECT_THAT(fs.QueryAttributes(u"C:\\d\\plain"), HasValue(0u)) << "the first call is skipped";
  EXPECT_THAT(fs.QueryAttributes(u"C:\\d\\plain"), FailsWith(70000));
  EXPECT_THAT(fs.QueryAttributes(u"C:\\d\\plain"), HasValue(0u)) << "the injection is used up";

  // A listed entry's attributes still come from the reader, so an injection there takes effect.
  ASSERT_EQ(ListAll(fs, u"C:\\d\\p*", mask::kFiles), std::vector<Text>{u"plain"});
  // Given no count, the failure stays in force: it hits both spellings of plain, leaves b.txt
  // alone, and ends with ClearFailures.
  log.InjectFailure(Service::ReadAttributes, u"C:\\d\\plain", Failure(failure::kPermissionDenied));
  EXPECT_THAT(fs.QueryAttributes(u"C:\\d\\plain"), FailsWith(failure::kPermissionDenied));
  EXPECT_THAT(fs.QueryAttributes(u"C:\\D\\PLAIN"), FailsWith(failure::kPermissionDenied));
  EXPECT_THAT(fs.QueryAttributes(u"C:\\d\\b.txt"), HasValue(attribute::kArchive));
  log.ClearFailures();
  EXPECT_THAT(fs.QueryAttributes(u"C:\\d\\plain"), HasValue(0u));
}

TEST_F(MemoryListing, EveryReaderCallIsLoggedAndTheEnumerationStepsAreTallied) {
  (void)fs.ListFirst(u"C:\\d\\*", mask::kFiles);
  (void)fs.ListNext();
  (void)fs.QueryAttributes(u"C:\\d\\plain");
  (void)fs.QueryLength(u"C:\\d\\b.txt");
  (void)fs.QueryModified(u"C:\\d\\b.txt");
  (void)fs.MakeDirectory(u"C:\\d\\Sub");
  (void)fs.DeleteMatching(u"C:\\d\\b*");
  (void)fs.CopyOne(u"C:\\d\\a.txt", u"C:\\d\\c.txt");
  // ListNext has no entry here because it steps through what ListFirst read. DeleteMatching shows
  // as a listing followed by one removal for each file taken, here b.txt alone, and a copy is
  // logged once with both paths joined by "|".
  const std::vector<std::pair<Service, Text>> expected{
      {Service::ReadListing, u"C:\\d\\*"},        {Service::ReadAttributes, u"C:\\d\\plain"},
      {Service::ReadLength, u"C:\\d\\b.txt"},     {Service::ReadModified, u"C:\\d\\b.txt"},
      {Service::MakeDirectory, u"C:\\d\\Sub"},    {Service::ReadListing, u"C:\\d\\b*"},
      {Service::RemoveFile, u"C:\\d\\b.txt"},     {Service::Copy, u"C:\\d\\a.txt|C:\\d\\c.txt"}};
  // Must stop the test on a mismatch, since the loop indexes the log by the expected count.
  ASSERT_EQ(log.Calls().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(log.Calls()[i].service, expected[i].first) << i;
    EXPECT_EQ(log.Calls()[i].argument, expected[i].second) << i;
  }
  // One start, although the log holds two listings: the one DeleteMatching reads is not counted as
  // an enumeration started by the caller.
  EXPECT_EQ(fs.Tally().starts, 1u);
  EXPECT_EQ(fs.Tally().steps, 1u);
  // The calls and the count of physical reads belong to the recorder, the tally to the file
  // system, so each has to be cleared on its own.
  log.ClearLog();
  fs.ClearTally();
  EXPECT_TRUE(log.Calls().empty());
  EXPECT_EQ(log.PhysicalReads(), 0u);
  EXPECT_EQ(fs.Tally().steps, 0u);
}

TEST_F(MemoryListing, FactsTheListingRecordedAnswerTheQueriesAboutTheEntryJustListed) {
  // Has to come before ListFirst, since the facts are taken while the listing is read.
  tree.RecordFacts(true);
  ASSERT_THAT(fs.ListFirst(u"C:\\d\\*", mask::kFiles), HasValue(u"b.txt"));
  // Changed behind the listing's back, so that the recorded answer (archive) and the tree's answer
  // (archive and read-only) differ and each query below shows which one it got.
  tree.SetAttributes(u"C:\\d\\b.txt", attribute::kArchive | attribute::kReadOnly);
  log.ClearLog();
  EXPECT_THAT(fs.QueryAttributes(u"C:\\d\\b.txt"), HasValue(attribute::kArchive)) << "as listed, not as now";
  EXPECT_THAT(fs.QueryLength(u"C:\\d\\b.txt"), HasValue(10));
  EXPECT_TRUE(fs.QueryModified(u"C:\\d\\b.txt").ok());
  EXPECT_TRUE(log.Calls().empty()) << "the reader was not asked";

  // The recorded facts answer just for the path spelled as it was listed. This query and the one
  // after ListNext are the two ReadAttributes calls counted at the end.
  EXPECT_THAT(fs.QueryAttributes(u"C:\\D\\B.TXT"), HasValue(attribute::kArchive | attribute::kReadOnly))
      << "another spelling is read afresh";
  ASSERT_THAT(fs.ListNext(), HasValue(u"a.TXT"));
  EXPECT_THAT(fs.QueryAttributes(u"C:\\d\\b.txt"), HasValue(attribute::kArchive | attribute::kReadOnly))
      << "once the enumeration has moved on, the reader answers";
  EXPECT_EQ(log.CountCalls(Service::ReadAttributes), 2u);
}

TEST_F(MemoryListing, QueriesAnswerFromTheTreeAndTellMissingFileFromMissingDirectory) {
  // 3 * 2^30 is 3,221,225,472, above the signed 32-bit limit of 2,147,483,647, so a length
  // narrowed on its way would not come back equal.
  tree.AddFile(u"C:\\big\\disk.img", 3LL << 30, attribute::kArchive, Date{45000.5});
  EXPECT_THAT(fs.QueryLength(u"C:\\big\\disk.img"), HasValue(3LL << 30));
  EXPECT_THAT(fs.QueryModified(u"c:\\BIG\\disk.IMG"), HasValue(Date{45000.5}));
  EXPECT_THAT(fs.QueryAttributes(u"C:\\d\\a.txt"), HasValue(attribute::kArchive | attribute::kReadOnly));
  EXPECT_THAT(fs.QueryAttributes(u"C:\\d\\HidDir"), HasValue(attribute::kDirectory | attribute::kHidden));
  EXPECT_THAT(fs.QueryAttributes(u"C:\\"), HasValue(attribute::kDirectory));
  EXPECT_THAT(fs.QueryLength(u"C:\\d\\Sub"), HasValue(0)) << "a directory has length 0";
  EXPECT_THAT(fs.QueryLength(u"C:/d/b.txt"), HasValue(10));

  // A name missing from a directory that exists is a missing file; once a directory on the way is
  // missing, or is really a file as in b.txt\x, it is a missing path.
  EXPECT_THAT(fs.QueryLength(u"C:\\d\\none.txt"), Fails(Failure(failure::kFileNotFound, u"C:\\d\\none.txt")));
  EXPECT_THAT(fs.QueryAttributes(u"C:\\none\\x.txt"), FailsWith(failure::kPathNotFound));
  EXPECT_THAT(fs.QueryModified(u"C:\\d\\b.txt\\x"), FailsWith(failure::kPathNotFound));
  // Ten characters of "C:\d\b.txt", the NUL and the x make 12. Cut at the NUL, the path would name
  // a real file and the query would succeed.
  EXPECT_THAT(fs.QueryLength(Text(u"C:\\d\\b.txt\0x", 12)), FailsWith(failure::kBadFileName));
}

TEST_F(MemoryListing, MakeDirectoryMakesOneLevel) {
  ASSERT_TRUE(fs.MakeDirectory(u"C:\\d\\New").ok());
  EXPECT_THAT(fs.QueryAttributes(u"C:\\d\\new"), HasValue(attribute::kDirectory));
  // A new directory is empty yet still lists its two dot entries, so the listing is not blank.
  EXPECT_EQ(ListAll(fs, u"C:\\d\\New\\", mask::kFilesAndDirectories), (std::vector<Text>{u".", u".."}));
  // A name already taken is refused alike whether a directory or a file has it, and in whatever
  // case it is asked for.
  EXPECT_THAT(fs.MakeDirectory(u"C:\\d\\new"), Fails(Failure(failure::kPathFileAccessError, u"C:\\d\\new")));
  EXPECT_THAT(fs.MakeDirectory(u"C:\\d\\b.txt"), FailsWith(failure::kPathFileAccessError));
  EXPECT_THAT(fs.MakeDirectory(u"C:\\x\\y"), Fails(Failure(failure::kPathNotFound, u"C:\\x\\y")));
  // The missing parent must not be left behind by the refused call.
  EXPECT_FALSE(tree.Exists(u"C:\\x"));
}

TEST_F(MemoryListing, DeleteMatchingRemovesOrdinaryFilesAndReportsTheFirstRefusal) {
  // A second read-only file, listed after a.TXT: the failure must name the first one refused.
  // e.txt is added last so that its removal shows the work went on after both refusals.
  tree.AddFile(u"C:\\d\\c.txt", 5, attribute::kArchive | attribute::kReadOnly);
  tree.AddFile(u"C:\\d\\e.txt");
  Status deleted = fs.DeleteMatching(u"C:\\d\\*.TXT");
  ASSERT_THAT(deleted, Fails(Failure(failure::kPathFileAccessError, u"C:\\d\\a.TXT")));
  EXPECT_FALSE(tree.Exists(u"C:\\d\\b.txt"));
  EXPECT_FALSE(tree.Exists(u"C:\\d\\e.txt")) << "goes on past a file it cannot delete";
  for (const Text kept : {u"C:\\d\\a.TXT", u"C:\\d\\c.txt", u"C:\\d\\hidden.txt", u"C:\\d\\system.txt"})
    EXPECT_TRUE(tree.Exists(kept));

  EXPECT_THAT(fs.DeleteMatching(u"C:\\d\\*.none"), Fails(Failure(failure::kFileNotFound, u"C:\\d\\*.none")));
  // Sub exists, but as a directory it is no match for a deletion, so the outcome is that of a
  // pattern matching nothing.
  EXPECT_THAT(fs.DeleteMatching(u"C:\\d\\Sub"), FailsWith(failure::kFileNotFound)) << "not a directory";
  EXPECT_THAT(fs.DeleteMatching(u"C:\\gone\\*"), FailsWith(failure::kPathNotFound));
  EXPECT_THAT(fs.DeleteMatching(Text(u"C:\\d\\*\0.txt", 11)), FailsWith(failure::kBadFileName));
  EXPECT_TRUE(tree.Exists(u"C:\\d\\plain")) << "a pattern cut at its NUL would have taken every file";
}

TEST_F(MemoryListing, DeleteMatchingRefusesAPatternWithoutANamePart) {
  // Each of these ends where a file name would start. A listing takes "C:\d\" as everything in the
  // directory, so a deletion that read it the same way would empty C:\d.
  for (const Text pattern : {u"", u"C:", u"C:\\d\\", u"C:/d/"}) {
    SCOPED_TRACE(::testing::PrintToString(pattern));
    EXPECT_THAT(fs.DeleteMatching(pattern), FailsWith(failure::kBadFileName));
  }
  // Makes C:\d the place an empty pattern would be resolved against, so that a wrong deletion
  // would show in the two files checked below.
  tree.SetCurrentDirectory(u"C:\\d");
  EXPECT_THAT(fs.DeleteMatching(u""), FailsWith(failure::kBadFileName));
  EXPECT_TRUE(tree.Exists(u"C:\\d\\plain")) << "nothing may go for a pattern that names no file";
  EXPECT_TRUE(tree.Exists(u"C:\\d\\b.txt"));
}

// The platform's listing also matches generated short names: "*.log" lists "a.logx" by "A~1.LOG".
class ShortNames : public MemoryListing {
 protected:
  // Does not call the base SetUp, so the tree holds C:\x and nothing of C:\d. a.log is given no
  // short name; the other two have one ending in .LOG.
  void SetUp() override {
    tree.AddFile(u"C:\\x\\a.log");
    tree.AddFile(u"C:\\x\\a.logx");
    tree.SetShortName(u"C:\\x\\a.logx", u"A~1.LOG");
    tree.AddFile(u"C:\\x\\long-name.logged");
    tree.SetShortName(u"C:\\x\\long-name.logged", u"LONG-N~1.LOG");
  }
};

TEST_F(ShortNames, ListingsKeepThePlatformsMatchingButDeletionTakesOnlyTheNamedFiles) {
  EXPECT_EQ(ListAll(fs, u"C:\\x\\*.log", mask::kFiles),
            (std::vector<Text>{u"a.log", u"a.logx", u"long-name.logged"}));
  // The listing offers three files for this pattern, and each must then match by its own long name
  // before it is removed. Just a.log does, which gives the single RemoveFile call counted at the
  // end, over both deletions.
  ASSERT_TRUE(fs.DeleteMatching(u"C:\\X\\*.LOG").ok());
  EXPECT_FALSE(tree.Exists(u"C:\\x\\a.log"));
  EXPECT_TRUE(tree.Exists(u"C:\\x\\a.logx"));
  EXPECT_TRUE(tree.Exists(u"C:\\x\\long-name.logged"));
  EXPECT_THAT(fs.DeleteMatching(u"C:\\x\\*.log"), Fails(Failure(failure::kFileNotFound, u"C:\\x\\*.log")))
      << "what the pattern names is gone: the failure of a pattern that matches nothing";
  EXPECT_EQ(log.CountCalls(Service::RemoveFile), 1u);
}

TEST_F(ShortNames, AListingCarriesTheShortNamesOnlyWhenAskedAndOnlyWhereThereAreSome) {
  // The namespace is spelled out because the fixture of the same name hides the enumeration here.
  for (const auto asked : {pallwick::ShortNames::kRead, pallwick::ShortNames::kLeftOut}) {
    Outcome<Listing> read = tree.ReadListing(u"C:\\x\\", mask::kFiles, asked);
    ASSERT_TRUE(read.ok());
    std::vector<Text> short_names;
    // An entry without a short name carries an empty text, so a.log gives an empty one in both
    // rounds.
    for (const ListedEntry& entry : read.value().entries) short_names.push_back(entry.short_name);
    const std::vector<Text> expected = asked == pallwick::ShortNames::kRead
                                           ? std::vector<Text>{u"", u"A~1.LOG", u"LONG-N~1.LOG"}
                                           : std::vector<Text>{u"", u"", u""};
    EXPECT_EQ(short_names, expected);
  }
}

// The in-memory reader's stand-in for the platform's case folding is its own name folding: the
// letters of the Latin, Greek and Cyrillic blocks, leaving the micro sign, final sigma and long s as
// themselves. The platform's own folding is checked against the platform in the Win32 tests.
TEST(MemoryReaderCaseFolding, FoldsAsItsOwnLookupsAndWildcardsDo) {
  MemoryReader tree;
  // Equality is by folded characters alone, with nothing trimmed: the trailing space keeps the
  // last but one pair apart. Final sigma stays apart from capital sigma here, while FoldKeyCase,
  // which folds collection keys, joins them.
  const struct {
    std::u16string_view a, b;
    bool equal;
  } cases[] = {
      {u"Report.TXT", u"rEPORT.txt", true}, {u"\u00c4\u00df\u0416\u03a9", u"\u00e4\u00df\u0436\u03c9", true},
      {u"\u00b5", u"\u039c", false},        {u"\u03c2", u"\u03a3", false},
      {u"\u017f", u"S", false},              {u"a.txt", u"a.txt ", false},
      {u"", u"", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tree.EqualIgnoringCase(c.a, c.b), c.equal) << ::testing::PrintToString(Text(c.a));
}

TEST_F(ShortNames, TheOwnNameIsMatchedByThePlatformsLongNameRules) {
  // A pattern and the files that must survive its deletion, in the order the loop below looks for
  // them.
  struct Case {
    const char16_t* pattern;
    std::vector<Text> kept;
  };
  // "?.LOG" needs exactly one character before the dot, so it takes a.log and spares
  // long-name.logged. "a.logx." takes a.logx, its final dot ignored. "*.log?" needs one character
  // after log: a.log has none and .logged has too many, so a.logx alone goes.
  const Case cases[] = {
      {u"*.*", {}},
      {u"*", {}},
      {u"?.LOG", {u"a.logx", u"long-name.logged"}},
      {u"a.logx.", {u"a.log", u"long-name.logged"}},
      {u"*.log?", {u"a.log", u"long-name.logged"}},
      {u"long-name.logged", {u"a.log", u"a.logx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.pattern)));
    // Puts back what the case before deleted, so that each pattern meets all three files.
    ShortNames::SetUp();
    // Every pattern in the table matches at least one file; one that matched none would fail with
    // kFileNotFound and stop here.
    ASSERT_TRUE(fs.DeleteMatching(u"C:\\x\\" + Text(c.pattern)).ok());
    std::vector<Text> kept;
    for (const Text name : {u"a.log", u"a.logx", u"long-name.logged"})
      if (tree.Exists(u"C:\\x\\" + name)) kept.push_back(name);
    EXPECT_EQ(kept, c.kept);
  }
}

TEST_F(MemoryListing, CopyOneCopiesAndReplaces) {
  // Length 99 is replaced by the 10 of b.txt, which shows the contents were overwritten. The
  // destination is spelled OLD.txt, yet the entry keeps its first spelling.
  tree.AddFile(u"C:\\d\\old.txt", 99);
  ASSERT_TRUE(fs.CopyOne(u"C:\\d\\a.txt", u"C:\\d\\Sub\\A copy.txt").ok());
  EXPECT_EQ(tree.LengthOf(u"C:\\d\\Sub\\a copy.txt"), 20);
  EXPECT_EQ(ListAll(fs, u"C:\\d\\Sub\\*", mask::kFiles), (std::vector<Text>{u"A copy.txt"}));
  ASSERT_TRUE(fs.CopyOne(u"C:\\d\\b.txt", u"C:\\d\\OLD.txt").ok());
  EXPECT_EQ(tree.LengthOf(u"C:\\d\\old.txt"), 10);
  EXPECT_EQ(ListAll(fs, u"C:\\d\\o*", mask::kFiles), (std::vector<Text>{u"old.txt"})) << "keeps its name";

  // The failure carries the path at fault: the source when that is missing, the destination when
  // its directory is.
  EXPECT_THAT(fs.CopyOne(u"C:\\d\\none", u"C:\\d\\x"), Fails(Failure(failure::kFileNotFound, u"C:\\d\\none")));
  EXPECT_THAT(fs.CopyOne(u"C:\\d\\b.txt", u"C:\\no\\x"), Fails(Failure(failure::kPathNotFound, u"C:\\no\\x")));
  EXPECT_THAT(fs.CopyOne(u"C:\\d\\b.txt", u"C:\\d\\a.txt"), FailsWith(failure::kPathFileAccessError))
      << "a read-only destination";
  EXPECT_THAT(fs.CopyOne(u"C:\\d\\Sub", u"C:\\d\\x"), FailsWith(failure::kPathFileAccessError));
  // The refused copy over a.txt must have left its length of 20, not the 10 of b.txt.
  EXPECT_EQ(tree.LengthOf(u"C:\\d\\a.txt"), 20);
}

}  // namespace
}  // namespace pallwick

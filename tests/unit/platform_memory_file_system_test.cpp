/*
 * Checks an in-memory file system against the platform's rules for wildcards, listings, queries,
 * deletion and copying. The wildcard table runs on its own; the other tests use a fixture that
 * builds a small tree under C:\d and then call the services on it. A listing is stateful:
 * ListFirst starts the one enumeration that ListNext and Resume move along, so the order of calls
 * within a test matters. The call log and the count of physical reads show which calls reached the
 * tree, and injected failures make chosen calls fail.
 */
#include <gtest/gtest.h>

#include <vector>

#include "component/failures.h"
#include "platform/memory/memory_file_system.h"

namespace pallwick {
namespace {

using Service = MemoryFileSystem::Service;

// An empty name marks the end of a listing and an error also stops the loop, so the check after it
// tells a finished listing from a broken one. Uses up the shared enumeration, but CurrentListing
// still describes it afterwards.
std::vector<Text> ListAll(FileSystem& fs, const Text& pattern, std::uint16_t mask) {
  std::vector<Text> names;
  Outcome<Text> name = fs.ListFirst(pattern, mask);
  while (name.ok() && !name.value().empty()) {
    names.push_back(name.value());
    name = fs.ListNext();
  }
  EXPECT_TRUE(name.ok()) << "listing " << std::string(pattern.begin(), pattern.end()) << " failed";
  return names;
}

// For checks that leave the failure's text out. The number comes back by value, so the record may
// belong to a temporary Outcome.
std::int32_t NumberOf(const ErrorRecord& failure) { return failure.number; }

struct WildcardCase {
  const char16_t* name;
  const char16_t* pattern;
  bool matches;
};

// The ASCII cases agree with FindFirstFileW under Wine 8.
TEST(MatchesWildcard, FollowsThePlatformRules) {
  // In "abcbc" against "a*bc" the star must take the first "bc" so that the pattern's own "bc"
  // meets the second; stopping at the first would leave two letters over. "*.*" takes "abc"
  // although it has no dot. Dropping trailing dots turns "?." into "?", too short for "..", and
  // "." into nothing, which does not match ".".
  const WildcardCase cases[] = {
      {u"a.txt", u"*.txt", true},     {u"A.TXT", u"*.txt", true},    {u"a.txt.bak", u"*.txt", false},
      {u"abc", u"*.*", true},         {u"a.b.c", u"*.*", true},      {u"abc", u"*", true},
      {u"a", u"?", true},             {u"ab", u"?", false},          {u"", u"?", false},
      {u"abc", u"a?c", true},         {u"ac", u"a?c", false},        {u"abcbc", u"a*bc", true},
      {u"abcb", u"a*bc", false},      {u".txt", u"*.t?t", true},     {u"..", u"?.*", true},
      {u"abc", u"abc.", true},        {u"readme", u"*e", true},      {u"readme.md", u"*e", false},
      {u"x1y2", u"x*y*", true},       {u"abc", u"abd", false},       {u"Ärger.doc", u"ä*.DOC", true},
      {u"ФАЙЛ", u"файл", true},       {u"Ωmega", u"ω*", true},       {u"a*b", u"a*b", true},
      // The platform drops a pattern's trailing dots and spaces before it matches.
      {u"abc.txt", u"abc.txt ", true}, {u"abc.txt", u"abc.txt. .", true}, {u"..", u"?.", false},
      {u".", u".", false},
      // Letters its search does not fold although key folding does.
      {u"\u00b5.txt", u"\u039c.txt", false}, {u"\u03c3\u03bf\u03c2", u"\u03a3\u039f\u03a3", false},
      {u"\u017f.dat", u"s.dat", false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(MatchesWildcard(cases[i].name, cases[i].pattern), cases[i].matches) << "case " << i;
}

// A directory with one entry of every kind the listings must tell apart, in a deliberate order.
class MemoryListing : public ::testing::Test {
 protected:
  // Runs anew for each test, so a test may change the tree freely. Expected listings follow the
  // order of these calls; a new or moved entry changes them.
  void SetUp() override {
    fs.AddFile(u"C:\\d\\b.txt", 10);
    fs.AddDirectory(u"C:\\d\\Sub");
    // Read-only does not keep a file out of a plain listing, but it makes deleting or overwriting
    // it fail. The capitals in the extension show that names are matched without case yet returned
    // as stored.
    fs.AddFile(u"C:\\d\\a.TXT", 20, attribute::kArchive | attribute::kReadOnly);
    fs.AddFile(u"C:\\d\\hidden.txt", 1, attribute::kArchive | attribute::kHidden);
    fs.AddFile(u"C:\\d\\system.txt", 1, attribute::kArchive | attribute::kSystem);
    fs.AddDirectory(u"C:\\d\\HidDir", attribute::kDirectory | attribute::kHidden);
    fs.AddDirectory(u"C:\\d\\SysDir", attribute::kDirectory | attribute::kSystem);
    // No attribute bits at all: the file must still be listed, and its query must give 0 rather
    // than an error.
    fs.AddFile(u"C:\\d\\plain", 0, 0);
    fs.AddDirectory(u"C:\\d\\Archived", attribute::kDirectory | attribute::kArchive);
  }
  MemoryFileSystem fs;
};

TEST_F(MemoryListing, MaskZeroListsOrdinaryFilesInTheOrderAdded) {
  // Of the nine entries three remain: the directories and the hidden and system files drop out,
  // while the read-only file stays.
  EXPECT_EQ(ListAll(fs, u"C:\\d\\*", mask::kFiles), (std::vector<Text>{u"b.txt", u"a.TXT", u"plain"}));
}

TEST_F(MemoryListing, MaskSixteenAddsDirectoriesAfterTheDotEntries) {
  // Directories stand among the files in the order added, not grouped. HidDir and SysDir stay out
  // because the directory bit in the mask does not cover their hidden or system bit.
  const std::vector<Text> expected{u".", u"..", u"b.txt", u"Sub", u"a.TXT", u"plain", u"Archived"};
  EXPECT_EQ(ListAll(fs, u"C:\\d\\*", mask::kFilesAndDirectories), expected);
  EXPECT_EQ(ListAll(fs, u"C:\\d\\", mask::kFilesAndDirectories), expected) << "a trailing separator lists all";
  // Forward slashes and another letter case reach the same directory.
  EXPECT_EQ(ListAll(fs, u"c:/D/*.*", mask::kFilesAndDirectories), expected);
}

TEST_F(MemoryListing, DotEntriesOnlyWhereThePatternTakesThemAndNeverAtADriveRoot) {
  EXPECT_EQ(ListAll(fs, u"C:\\d\\*.txt", mask::kFilesAndDirectories), (std::vector<Text>{u"b.txt", u"a.TXT"}));
  EXPECT_EQ(ListAll(fs, u"C:\\*", mask::kFilesAndDirectories), (std::vector<Text>{u"d"}));
}

TEST_F(MemoryListing, RelativeAndDriveRelativePatternsKeepTheirDirectoryPart) {
  fs.SetCurrentDirectory(u"C:\\d");
  EXPECT_EQ(ListAll(fs, u"*.txt", mask::kFiles), (std::vector<Text>{u"b.txt", u"a.TXT"}));
  // The listing keeps the directory part as the caller wrote it, here none, rather than the full
  // path it resolved to.
  EXPECT_EQ(fs.CurrentListing()->directory, u"");
  EXPECT_EQ(ListAll(fs, u"\\d\\b*", mask::kFiles), (std::vector<Text>{u"b.txt"}));
  EXPECT_EQ(fs.CurrentListing()->directory, u"\\d\\");
  // The pattern has to match something, since the front entry is read below; a.TXT does.
  ASSERT_TRUE(fs.ListFirst(u"Sub\\..\\a*", mask::kFiles).ok());
  EXPECT_EQ(fs.CurrentListing()->directory, u"Sub\\..\\");
  EXPECT_FALSE(fs.CurrentListing()->entries.front().facts) << "the memory listing records no facts";
}

TEST_F(MemoryListing, NoMatchIsEmptyButAMissingDirectoryOrABadPatternFails) {
  Outcome<Text> none = fs.ListFirst(u"C:\\d\\*.none", mask::kFilesAndDirectories);
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(none.value(), u"");

  Outcome<Text> missing = fs.ListFirst(u"C:\\nowhere\\*", mask::kFiles);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), Failure(failure::kPathNotFound, u"C:\\nowhere\\*"));
  // A file in the middle of a path counts as a missing directory.
  EXPECT_EQ(NumberOf(fs.ListFirst(u"C:\\d\\b.txt\\*", mask::kFiles).error()), failure::kPathNotFound);
  EXPECT_EQ(NumberOf(fs.ListFirst(u"D:\\*", mask::kFiles).error()), failure::kPathNotFound);
  EXPECT_EQ(NumberOf(fs.ListFirst(u"", mask::kFiles).error()), failure::kBadFileName);
  // The explicit length of 11 keeps the NUL and the ".txt" after it; built from the bare literal,
  // the text would end at the star and be a valid pattern.
  EXPECT_EQ(NumberOf(fs.ListFirst(Text(u"C:\\d\\*\0.txt", 11), mask::kFiles).error()), failure::kBadFileName);
  // The four are *.none, C:\nowhere, b.txt\* and D:\*. The empty pattern and the one with a NUL
  // are refused before any read.
  EXPECT_EQ(fs.PhysicalReads(), 4u) << "only the listings that reached the tree read it";
}

TEST_F(MemoryListing, OneSharedEnumerationAndResumeWithoutRereading) {
  ASSERT_EQ(fs.ListFirst(u"C:\\d\\*", mask::kFiles).value(), u"b.txt");
  // Holding the listing keeps it usable after the next ListFirst has replaced it as the current
  // one.
  auto outer = fs.CurrentListing();
  ASSERT_EQ(fs.ListFirst(u"C:\\d\\*.txt", mask::kFiles).value(), u"b.txt");
  EXPECT_EQ(fs.ListNext().value(), u"a.TXT") << "ListNext continues the latest ListFirst";
  EXPECT_EQ(fs.ListNext().value(), u"");

  // Positions count from 1: entry 2 of b.txt, a.TXT, plain is a.TXT, and ListNext goes on with
  // plain.
  EXPECT_EQ(fs.Resume(outer, 2), u"a.TXT");
  EXPECT_EQ(fs.ListNext().value(), u"plain");
  EXPECT_EQ(fs.ListNext().value(), u"");
  EXPECT_EQ(fs.PhysicalReads(), 2u);
  EXPECT_EQ(fs.CountCalls(Service::Resume), 1u);
  // The log holds two ListFirst and two ListNext calls at 0 to 3, then Resume at 4 with its
  // position after a bar. CurrentListing leaves no entry.
  EXPECT_EQ(fs.Calls()[4].argument, u"C:\\d\\*|2");
  EXPECT_EQ(fs.Calls()[5].argument, u"C:\\d\\*") << "ListNext logs the pattern of the resumed listing";
}

TEST_F(MemoryListing, AFailedStartAbandonsTheEnumerationInProgress) {
  for (bool injected : {false, true}) {
    ASSERT_EQ(fs.ListFirst(u"C:\\d\\*", mask::kFiles).value(), u"b.txt");
    // Injected only after the first listing has started, since that uses the same pattern and
    // would otherwise take the single failure itself.
    if (injected) fs.InjectFailure(Service::ListFirst, u"c:\\D\\*", Failure(failure::kDiskNotReady), 1);
    ASSERT_FALSE(fs.ListFirst(injected ? u"C:\\d\\*" : u"C:\\gone\\*", mask::kFiles).ok());
    EXPECT_EQ(fs.CurrentListing(), nullptr) << "injected " << injected;
    // With nothing in progress ListNext fails; an empty name would look like a normal end.
    EXPECT_FALSE(fs.ListNext().ok());
  }
}

TEST_F(MemoryListing, InjectedFailuresHitTheNamedCallsAfterTheSkippedOnes) {
  // Fails one call after letting one pass, so the three ListNext calls give a.TXT, the failure,
  // then plain.
  fs.InjectFailure(Service::ListNext, u"C:\\D\\*", Failure(70000), 1, 1);
  ASSERT_EQ(fs.ListFirst(u"C:\\d\\*", mask::kFiles).value(), u"b.txt");
  EXPECT_EQ(fs.ListNext().value(), u"a.TXT") << "the first call is skipped";
  Outcome<Text> failed = fs.ListNext();
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().number, 70000) << "any number, even outside 16 bits";
  EXPECT_EQ(fs.ListNext().value(), u"plain") << "a failed ListNext does not step on; the injection is used up";

  // A listed entry's attributes still come from the service, so an injection there takes effect.
  fs.InjectFailure(Service::QueryAttributes, u"C:\\d\\plain", Failure(failure::kPermissionDenied));
  EXPECT_EQ(NumberOf(fs.QueryAttributes(u"C:\\d\\plain").error()), failure::kPermissionDenied);
  EXPECT_EQ(NumberOf(fs.QueryAttributes(u"C:\\D\\PLAIN").error()), failure::kPermissionDenied);
  EXPECT_EQ(fs.QueryAttributes(u"C:\\d\\b.txt").value(), attribute::kArchive);
  fs.ClearFailures();
  EXPECT_EQ(fs.QueryAttributes(u"C:\\d\\plain").value(), 0u);
}

TEST_F(MemoryListing, EveryServiceCallIsLogged) {
  (void)fs.ListFirst(u"C:\\d\\*", mask::kFiles);
  (void)fs.ListNext();
  (void)fs.QueryLength(u"C:\\d\\b.txt");
  (void)fs.QueryModified(u"C:\\d\\b.txt");
  (void)fs.MakeDirectory(u"C:\\d\\Sub");
  (void)fs.DeleteMatching(u"C:\\d\\*.none");
  (void)fs.CopyOne(u"C:\\d\\b.txt", u"C:\\d\\c.txt");
  // Calls that fail or match nothing are logged like the others, and the two paths of a copy are
  // joined by a bar.
  const std::vector<std::pair<Service, Text>> expected{
      {Service::ListFirst, u"C:\\d\\*"},        {Service::ListNext, u"C:\\d\\*"},
      {Service::QueryLength, u"C:\\d\\b.txt"},  {Service::QueryModified, u"C:\\d\\b.txt"},
      {Service::MakeDirectory, u"C:\\d\\Sub"},  {Service::DeleteMatching, u"C:\\d\\*.none"},
      {Service::CopyOne, u"C:\\d\\b.txt|C:\\d\\c.txt"}};
  ASSERT_EQ(fs.Calls().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(fs.Calls()[i].service, expected[i].first) << i;
    EXPECT_EQ(fs.Calls()[i].argument, expected[i].second) << i;
  }
  EXPECT_EQ(fs.CountCalls(Service::ListNext), 1u);
  fs.ClearLog();
  EXPECT_TRUE(fs.Calls().empty());
  // Clearing the log also resets the read count, which the ListFirst above had raised.
  EXPECT_EQ(fs.PhysicalReads(), 0u);
}

TEST_F(MemoryListing, QueriesAnswerFromTheTreeAndTellMissingFileFromMissingDirectory) {
  // 3 << 30 is 3221225472, more than a signed 32-bit length can hold. The missing parent C:\big is
  // created along with the file, and the date's half is exact in binary, so it can be compared for
  // equality.
  fs.AddFile(u"C:\\big\\disk.img", 3LL << 30, attribute::kArchive, Date{45000.5});
  EXPECT_EQ(fs.QueryLength(u"C:\\big\\disk.img").value(), 3LL << 30);
  EXPECT_EQ(fs.QueryModified(u"c:\\BIG\\disk.IMG").value(), Date{45000.5});
  EXPECT_EQ(fs.QueryAttributes(u"C:\\d\\a.txt").value(), attribute::kArchive | attribute::kReadOnly);
  EXPECT_EQ(fs.QueryAttributes(u"C:\\d\\HidDir").value(), attribute::kDirectory | attribute::kHidden);
  EXPECT_EQ(fs.QueryAttributes(u"C:\\").value(), attribute::kDirectory);
  EXPECT_EQ(fs.QueryLength(u"C:\\d\\Sub").value(), 0) << "a directory has length 0";
  EXPECT_EQ(fs.QueryLength(u"C:/d/b.txt").value(), 10);

  EXPECT_EQ(fs.QueryLength(u"C:\\d\\none.txt").error(), Failure(failure::kFileNotFound, u"C:\\d\\none.txt"));
  EXPECT_EQ(NumberOf(fs.QueryAttributes(u"C:\\none\\x.txt").error()), failure::kPathNotFound);
  EXPECT_EQ(NumberOf(fs.QueryModified(u"C:\\d\\b.txt\\x").error()), failure::kPathNotFound);
  // Ten characters of path, the NUL and an x. Cut at the NUL, it would name the existing b.txt and
  // give 10.
  EXPECT_EQ(NumberOf(fs.QueryLength(Text(u"C:\\d\\b.txt\0x", 12)).error()), failure::kBadFileName);
}

TEST_F(MemoryListing, MakeDirectoryMakesOneLevel) {
  ASSERT_TRUE(fs.MakeDirectory(u"C:\\d\\New").ok());
  EXPECT_EQ(fs.QueryAttributes(u"C:\\d\\new").value(), attribute::kDirectory);
  EXPECT_EQ(ListAll(fs, u"C:\\d\\New\\", mask::kFilesAndDirectories), (std::vector<Text>{u".", u".."}));
  // The error carries the path as the caller spelled it, not the stored name "New".
  EXPECT_EQ(fs.MakeDirectory(u"C:\\d\\new").error(), Failure(failure::kPathFileAccessError, u"C:\\d\\new"));
  EXPECT_EQ(NumberOf(fs.MakeDirectory(u"C:\\d\\b.txt").error()), failure::kPathFileAccessError);
  EXPECT_EQ(fs.MakeDirectory(u"C:\\x\\y").error(), Failure(failure::kPathNotFound, u"C:\\x\\y"));
  EXPECT_FALSE(fs.Exists(u"C:\\x"));
}

TEST_F(MemoryListing, DeleteMatchingRemovesOrdinaryFilesAndReportsTheFirstRefusal) {
  // A second read-only file, added after a.TXT, shows that the first refusal is the one reported.
  // In order: b.txt goes, a.TXT is refused, the hidden and system files are passed over, c.txt is
  // refused, e.txt goes.
  fs.AddFile(u"C:\\d\\c.txt", 5, attribute::kArchive | attribute::kReadOnly);
  fs.AddFile(u"C:\\d\\e.txt");
  Status deleted = fs.DeleteMatching(u"C:\\d\\*.TXT");
  ASSERT_FALSE(deleted.ok());
  EXPECT_EQ(deleted.error(), Failure(failure::kPathFileAccessError, u"C:\\d\\a.TXT"));
  EXPECT_FALSE(fs.Exists(u"C:\\d\\b.txt"));
  EXPECT_FALSE(fs.Exists(u"C:\\d\\e.txt")) << "goes on past a file it cannot delete";
  for (const Text kept : {u"C:\\d\\a.TXT", u"C:\\d\\c.txt", u"C:\\d\\hidden.txt", u"C:\\d\\system.txt"})
    EXPECT_TRUE(fs.Exists(kept));

  EXPECT_EQ(fs.DeleteMatching(u"C:\\d\\*.none").error(), Failure(failure::kFileNotFound, u"C:\\d\\*.none"));
  EXPECT_EQ(NumberOf(fs.DeleteMatching(u"C:\\d\\Sub").error()), failure::kFileNotFound) << "not a directory";
  EXPECT_EQ(NumberOf(fs.DeleteMatching(u"C:\\gone\\*").error()), failure::kPathNotFound);
  EXPECT_EQ(NumberOf(fs.DeleteMatching(Text(u"C:\\d\\*\0.txt", 11)).error()), failure::kBadFileName);
  EXPECT_TRUE(fs.Exists(u"C:\\d\\plain")) << "a pattern cut at its NUL would have taken every file";
}

TEST_F(MemoryListing, DeleteMatchingRefusesAPatternWithoutANamePart) {
  // ListFirst takes a trailing separator to mean everything in the directory; for a deletion the
  // same reading would empty it.
  for (const Text pattern : {u"", u"C:", u"C:\\d\\", u"C:/d/"}) {
    SCOPED_TRACE(::testing::PrintToString(pattern));
    EXPECT_EQ(NumberOf(fs.DeleteMatching(pattern).error()), failure::kBadFileName);
  }
  // With C:\d current, an empty pattern could resolve to the directory that holds the files
  // checked below.
  fs.SetCurrentDirectory(u"C:\\d");
  EXPECT_EQ(NumberOf(fs.DeleteMatching(u"").error()), failure::kBadFileName);
  EXPECT_TRUE(fs.Exists(u"C:\\d\\plain")) << "nothing may go for a pattern that names no file";
  EXPECT_TRUE(fs.Exists(u"C:\\d\\b.txt"));
}

TEST_F(MemoryListing, CopyOneCopiesAndReplaces) {
  fs.AddFile(u"C:\\d\\old.txt", 99);
  ASSERT_TRUE(fs.CopyOne(u"C:\\d\\a.txt", u"C:\\d\\Sub\\A copy.txt").ok());
  EXPECT_EQ(fs.LengthOf(u"C:\\d\\Sub\\a copy.txt"), 20);
  EXPECT_EQ(ListAll(fs, u"C:\\d\\Sub\\*", mask::kFiles), (std::vector<Text>{u"A copy.txt"}));
  ASSERT_TRUE(fs.CopyOne(u"C:\\d\\b.txt", u"C:\\d\\OLD.txt").ok());
  EXPECT_EQ(fs.LengthOf(u"C:\\d\\old.txt"), 10);
  EXPECT_EQ(ListAll(fs, u"C:\\d\\o*", mask::kFiles), (std::vector<Text>{u"old.txt"})) << "keeps its name";

  // The error names the side at fault: the source when it is missing, the destination when its
  // directory is.
  EXPECT_EQ(fs.CopyOne(u"C:\\d\\none", u"C:\\d\\x").error(), Failure(failure::kFileNotFound, u"C:\\d\\none"));
  EXPECT_EQ(fs.CopyOne(u"C:\\d\\b.txt", u"C:\\no\\x").error(), Failure(failure::kPathNotFound, u"C:\\no\\x"));
  EXPECT_EQ(NumberOf(fs.CopyOne(u"C:\\d\\b.txt", u"C:\\d\\a.txt").error()), failure::kPathFileAccessError)
      << "a read-only destination";
  EXPECT_EQ(NumberOf(fs.CopyOne(u"C:\\d\\Sub", u"C:\\d\\x").error()), failure::kPathFileAccessError);
  // The refused copy left the destination alone: still 20, not the 10 of b.txt.
  EXPECT_EQ(fs.LengthOf(u"C:\\d\\a.txt"), 20);
}

}  // namespace
}  // namespace pallwick

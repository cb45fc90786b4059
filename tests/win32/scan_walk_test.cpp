// The scan's walk on the Win32 reader over real trees: long paths, any Unicode name, hidden entries,
// the platform's name order, identities and links.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "directory_link.h"
#include "platform/win32/thread_pool.h"
#include "platform/win32/tick_clock.h"
#include "platform/win32/win32_reader.h"
#include "scan/scan_walk.h"
#include "support/outcome_matchers.h"
#include "support/temp_tree.h"

namespace pallwick::win32::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::pallwick::testing::FailsWith;

// Runs the directory walk over real directory trees and checks which entries come out, in what
// order and with what facts. Each test builds its tree on disk, fills in the settings and drains a
// walk into a vector; errors don't stop the draining but arrive at an event sink, which the test
// inspects afterwards. The fixture shares one reader, clock and sink among a test's walks, so the
// recorded failures cover all walks made so far in that test.
class KeptFailures final : public scan::Events {
 public:
  void OnProgress(const scan::Progress&) override {}
  void OnFailure(const scan::Failure& failure) override { failures.push_back(failure); }
  std::vector<scan::Failure> failures;
};

class ScanWin32Test : public ::testing::Test {
 protected:
  // Drains the walk to its end before returning, so the local walk is gone by the time the caller
  // looks at the entries or closes the pool. With null `workers` the walk gets no pool.
  std::vector<scan::Entry> Walk(const scan::Settings& settings, const Text& root, WorkerThreads* workers = nullptr) {
    scan::Walk walk(reader, workers, clock, settings, root, events);
    std::vector<scan::Entry> entries;
    while (std::optional<scan::Entry> entry = walk.Next()) entries.push_back(std::move(*entry));
    return entries;
  }
  // The paths reported, each without the root and its separator.
  std::vector<Text> Relative(const std::vector<scan::Entry>& entries, const Text& root) {
    std::vector<Text> paths;
    // `root` must have no trailing separator, as the one character skipped after it is the
    // separator. An entry for the root itself would make substr throw.
    for (const scan::Entry& entry : entries) paths.push_back(entry.path.substr(root.size() + 1));
    return paths;
  }
  // Declared first and so destroyed last, after the reader that worked on it.
  TempTree tree;
  Win32Reader reader;
  TickClock clock;
  KeptFailures events;
};

TEST_F(ScanWin32Test, ALongPathAndUnicodeNamesAreWalkedWithTheFactsOfTheirReads) {
  Text deep;
  for (char16_t level = u'a'; level <= u'e'; ++level) {
    // Five names of 60 characters and four separators make 304 characters below the root, past the
    // classic 260-character limit. Each pass creates one level, so the parent is always there.
    deep += (deep.empty() ? u"" : u"\\") + Text(60, level);
    tree.Dir(deep);
  }
  tree.File(deep + u"\\\u00e9t\u00e9 \u65e5\u672c \U0001F600.txt", "payload");
  scan::Settings settings;
  settings.kind = scan::kind::kBoth;
  settings.directory_totals = true;
  const std::vector<scan::Entry> entries = Walk(settings, tree.Path());
  EXPECT_THAT(events.failures, IsEmpty());
  // Five directories and one file. With totals asked for, a directory follows its contents: the
  // file comes first and the outermost directory last.
  ASSERT_EQ(entries.size(), 6u);
  const scan::Entry& file = entries[0];
  EXPECT_EQ(file.name, u"\u00e9t\u00e9 \u65e5\u672c \U0001F600.txt");
  EXPECT_EQ(file.path, tree.Path(deep) + u"\\" + file.name);
  EXPECT_GT(file.path.size(), 300u);
  EXPECT_EQ(file.size, 7);
  EXPECT_EQ(file.depth, 5);
  EXPECT_GT(file.modified.serial, 40000);
  const scan::Entry& top = entries[5];
  EXPECT_EQ(top.name, Text(60, u'a'));
  EXPECT_EQ(top.attributes & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(top.totals->files, 1u);
  EXPECT_EQ(top.totals->bytes, 7);
  // The four below it, `b` to `e`; a directory doesn't count itself.
  EXPECT_EQ(top.totals->directories, 4u);
}

TEST_F(ScanWin32Test, HiddenAndSystemEntriesAreReadOnlyWhenIncluded) {
  tree.File(u"plain.txt");
  tree.File(u"hidden.txt", "", FILE_ATTRIBUTE_HIDDEN);
  tree.File(u"system.txt", "", FILE_ATTRIBUTE_SYSTEM);
  tree.Dir(u"secret", FILE_ATTRIBUTE_HIDDEN);
  tree.File(u"secret\\inside.txt");
  scan::Settings settings;
  settings.sorted = true;
  // `inside.txt` isn't hidden itself, but is missing here because its hidden directory isn't
  // entered.
  EXPECT_THAT(Relative(Walk(settings, tree.Path()), tree.Path()), ElementsAre(u"plain.txt"));
  settings.include_hidden = true;
  const std::vector<scan::Entry> entries = Walk(settings, tree.Path());
  // `secret` is entered but not listed, since the default kind reports files only.
  EXPECT_THAT(Relative(entries, tree.Path()),
              ElementsAre(u"hidden.txt", u"plain.txt", u"secret\\inside.txt", u"system.txt"));
  // Masked, because the file system may set other bits, such as the archive one.
  EXPECT_EQ(entries[0].attributes & FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(entries[3].attributes & FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_SYSTEM);
}

// The platform's ordinal order folds to upper case: "_" (0x5F) comes after every letter, which a
// folding to lower case would put before them.
TEST_F(ScanWin32Test, SortedIsThePlatformsCaseInsensitiveOrdinalOrder) {
  for (const char16_t* name : {u"b", u"_x", u"A1", u"a", u"\u00e9", u"B2"}) tree.File(name);
  scan::Settings settings;
  settings.sorted = true;
  EXPECT_THAT(Relative(Walk(settings, tree.Path()), tree.Path()),
              ElementsAre(u"a", u"A1", u"b", u"B2", u"_x", u"\u00e9"));
}

TEST_F(ScanWin32Test, TheWalkOnThePlatformsPoolReportsWhatItReportsAlone) {
  for (int d = 0; d < 40; ++d) {
    // The letter runs through the alphabet and the digit counts the rounds: 0 gives `da0`, 26
    // gives `da1`, 39 gives `dn1`, so all 40 names differ.
    const Text dir = u"d" + Text(1, static_cast<char16_t>(u'a' + d % 26)) + Text(1, static_cast<char16_t>(u'0' + d / 26));
    tree.Dir(dir);
    tree.File(dir + u"\\f.txt", "x");
    tree.Dir(dir + u"\\skip");
    tree.File(dir + u"\\skip\\g.txt", "y");
    tree.Dir(dir + u"\\keep");
    tree.File(dir + u"\\keep\\h.txt", "zz");
  }
  scan::Settings settings;
  settings.kind = scan::kind::kBoth;
  settings.exclude_directories = {u"skip"};
  settings.directory_totals = true;
  const std::vector<Text> alone = Relative(Walk(settings, tree.Path()), tree.Path());
  // Each directory yields itself, `f.txt`, `keep` and `keep\h.txt`; `skip` is neither reported nor
  // entered.
  ASSERT_EQ(alone.size(), 40u * 4);
  ThreadPool pool;
  // Vector equality also compares order, so workers finishing in another order must not show in
  // the results.
  EXPECT_EQ(Relative(Walk(settings, tree.Path(), &pool), tree.Path()), alone);
  pool.Close();
  EXPECT_THAT(events.failures, IsEmpty());
}

TEST_F(ScanWin32Test, AMissingRootFailsOnceWithPathNotFound) {
  EXPECT_THAT(Walk(scan::Settings{}, tree.Path(u"missing")), IsEmpty());
  ASSERT_EQ(events.failures.size(), 1u);
  EXPECT_EQ(events.failures[0].error.number, 76);
}

TEST_F(ScanWin32Test, AnIdentityIsTheSameForEverySpellingOfADirectoryAndOnlyForIt) {
  tree.Dir(u"one");
  tree.Dir(u"two");
  Outcome<FileIdentity> one = reader.ReadIdentity(tree.Path(u"one"));
  ASSERT_TRUE(one);
  // Differs in both letter case and a trailing separator.
  EXPECT_THAT(reader.ReadIdentity(tree.Path(u"ONE\\")), ::pallwick::testing::HasValue(one.value()));
  EXPECT_THAT(reader.ReadIdentity(tree.Path(u"two\\..\\one")), ::pallwick::testing::HasValue(one.value()));
  Outcome<FileIdentity> two = reader.ReadIdentity(tree.Path(u"two"));
  ASSERT_TRUE(two);
  // Guards against an identity that is the same for everything.
  EXPECT_NE(one.value(), two.value());
  // A missing directory gives 53 here, while a walk from a missing root reports 76.
  EXPECT_THAT(reader.ReadIdentity(tree.Path(u"three")), FailsWith(53));
}

// Links are reported with their reparse point and entered only when followed; a link back to the root
// is then never entered, while a link elsewhere is, once.
TEST_F(ScanWin32Test, ALinkIsEnteredOnlyWhenFollowedAndNeverBackIntoThePath) {
  tree.File(u"f.txt");
  tree.Dir(u"other");
  tree.File(u"other\\o.txt");
  // Relative to the link's own directory, `other`, so it leads to the root.
  DirectoryLink back(tree, u"other\\back", u"..");
  DirectoryLink out(tree, u"out", u"other");
  if (!back.made() || !out.made()) GTEST_SKIP() << "no directory link can be made here, error " << GetLastError();
  scan::Settings settings;
  settings.kind = scan::kind::kBoth;
  settings.sorted = true;
  const std::vector<scan::Entry> entries = Walk(settings, tree.Path());
  ASSERT_THAT(Relative(entries, tree.Path()),
              ElementsAre(u"f.txt", u"other", u"other\\back", u"other\\o.txt", u"out"));
  // Compared whole, not masked: a link must carry these two bits and no others.
  EXPECT_EQ(entries[2].attributes, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_EQ(entries[4].attributes, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
  settings.follow_links = true;
  // `out` adds the contents of `other` a second time under its own name. Both `back` links are
  // listed but not entered, as their target is already on the path.
  EXPECT_THAT(Relative(Walk(settings, tree.Path()), tree.Path()),
              ElementsAre(u"f.txt", u"other", u"other\\back", u"other\\o.txt", u"out", u"out\\back",
                          u"out\\o.txt"));
  // Declining to enter a link that leads back is not reported as a failure.
  EXPECT_THAT(events.failures, IsEmpty());
}

}  // namespace
}  // namespace pallwick::win32::testing

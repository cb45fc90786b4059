// The walk with its listings read ahead: the stage reads only what the walk will enter, each listing
// once, and the walk reports exactly what it reports reading alone.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "reading_ahead_support.h"
#include "scan_support.h"

namespace pallwick::testing {
namespace {

using ::testing::Each;
using ::testing::IsEmpty;
using Service = RecordingReader::Service;

// C:\t holds more directories than the stage lets the walk read alone, each with node_modules
// (deeply filled), a hidden directory, a link, and the chain x\y\z; and files throughout.
class ScanReadAheadTest : public ::testing::Test {
 protected:
  // The letters go in from p down to a, so a listing in the order of adding differs from the
  // sorted one and the sorted cases have real reordering to do. C:\elsewhere lies outside the root
  // and is reached only through the links.
  ScanReadAheadTest() {
    rig.memory.AddFile(u"C:\\elsewhere\\far.txt", 1);
    for (char16_t letter = u'p'; letter >= u'a'; --letter) {
      const Text dir = u"C:\\t\\" + Text(1, letter);
      rig.memory.AddFile(dir + u"\\f.txt", letter);
      rig.memory.AddFile(dir + u"\\node_modules\\pkg\\index.js", 1);
      rig.memory.AddFile(dir + u"\\x\\y\\z\\deep.txt", 2);
      rig.memory.AddDirectory(dir + u"\\secret", attribute::kDirectory | attribute::kHidden);
      rig.memory.AddFile(dir + u"\\secret\\s.txt", 3);
      rig.memory.AddLink(dir + u"\\link", u"C:\\elsewhere");
    }
  }
  std::vector<Text> PathsOf(const std::vector<scan::Entry>& entries) {
    std::vector<Text> paths;
    for (const scan::Entry& entry : entries) paths.push_back(entry.path);
    return paths;
  }
  // The one difference from `rig.All(settings)` is that workers are passed where `Start` passes
  // null. Both go through the same recording reader, so their logs can be compared.
  std::vector<scan::Entry> WalkAhead(const scan::Settings& settings) {
    scan::Walk walk(rig.reader, &workers, rig.clock, settings, u"C:\\t", rig.events);
    return rig.All(walk);
  }
  std::map<Text, int> ReadsByPattern() const {
    std::map<Text, int> reads;
    for (const Text& pattern : rig.Listed()) ++reads[pattern];
    return reads;
  }
  ScanRig rig;
  EagerWorkers workers;
};

TEST_F(ScanReadAheadTest, ExcludedTooDeepHiddenAndLinkedDirectoriesAreNeverReadAhead) {
  scan::Settings settings;
  settings.kind = scan::kind::kBoth;
  // Given in capitals while the tree has small letters, so the exclusion must fold case when
  // reading ahead too.
  settings.exclude_directories = {u"NODE_MODULES"};
  settings.max_depth = 2;
  const std::vector<scan::Entry> entries = WalkAhead(settings);
  const std::map<Text, int> reads = ReadsByPattern();
  // The limit of 2 counts from the root's entries at depth 0: x is at 1 and is read, y is at 2 and
  // is reported but not read. That makes 1 + 16 + 16 = 33 listings.
  EXPECT_EQ(reads.size(), 33u) << "the root, its sixteen directories and their x";
  for (const auto& [pattern, count] : reads) {
    EXPECT_EQ(pattern.find(u"node_modules"), Text::npos) << ::testing::PrintToString(pattern);
    EXPECT_EQ(pattern.find(u"\\y\\"), Text::npos) << ::testing::PrintToString(pattern);
    EXPECT_EQ(pattern.find(u"secret"), Text::npos) << ::testing::PrintToString(pattern);
    EXPECT_EQ(pattern.find(u"link"), Text::npos) << ::testing::PrintToString(pattern);
    EXPECT_EQ(count, 1) << ::testing::PrintToString(pattern);
  }
  EXPECT_EQ(entries.size(), 16u * 5);  // each directory, its f.txt, x, x\y and link
}

struct AheadCase {
  const char* what;
  std::function<void(scan::Settings&)> set;
};

TEST_F(ScanReadAheadTest, TheWalkReportsTheSameReadingAheadAsAloneAndReadsEachListingOnce) {
  const AheadCase cases[] = {
      {"every directory", [](scan::Settings& s) { s.kind = scan::kind::kBoth; }},
      {"sorted, with totals",
       [](scan::Settings& s) {
         s.kind = scan::kind::kBoth;
         s.sorted = true;
         s.directory_totals = true;
       }},
      {"hidden included, links followed, sorted",
       [](scan::Settings& s) {
         s.include_hidden = true;
         s.follow_links = true;
         s.sorted = true;
       }},
      {"depth 2 without x", [](scan::Settings& s) {
         s.max_depth = 2;
         s.exclude_directories = {u"x"};
       }},
  };
  for (const AheadCase& c : cases) {
    SCOPED_TRACE(c.what);
    scan::Settings settings;
    c.set(settings);
    rig.reader.ClearLog();
    const std::vector<Text> alone = PathsOf(rig.All(settings));
    const std::size_t reads_alone = rig.reader.CountCalls(Service::ReadListing);
    // The log is emptied between the two walks, so the second count does not include the reads of
    // the first.
    rig.reader.ClearLog();
    EXPECT_EQ(PathsOf(WalkAhead(settings)), alone);
    EXPECT_EQ(rig.reader.CountCalls(Service::ReadListing), reads_alone);
    std::vector<int> counts;
    for (const auto& [pattern, count] : ReadsByPattern()) counts.push_back(count);
    // With links followed, sixteen of them lead to C:\elsewhere, yet each is listed under its own
    // path, so even there no pattern repeats.
    EXPECT_THAT(counts, Each(1));
    EXPECT_THAT(rig.events.failures, IsEmpty());
  }
}

}  // namespace
}  // namespace pallwick::testing

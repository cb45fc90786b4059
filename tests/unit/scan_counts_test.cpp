// What the walk counts and what it asks the reader, over the in-memory reader: the summary's counts
// for each kind of entry reported, and the identities a link check reads.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "scan_support.h"

namespace pallwick::testing {
namespace {

using ::testing::IsEmpty;
using Service = RecordingReader::Service;

// The summary counts the files it reports: none when only directories are, though the directories'
// totals still count the files below them.
TEST(ScanCounts, FilesFoundAndBytesFoundCountOnlyTheFilesReported) {
  struct KindCase {
    std::int32_t kind;
    std::uint64_t files;
    double bytes;
    std::size_t reported;
  };
  for (const KindCase& c : {KindCase{scan::kind::kFiles, 3, 60, 3}, KindCase{scan::kind::kDirectories, 0, 0, 2},
                            KindCase{scan::kind::kBoth, 3, 60, 5}}) {
    SCOPED_TRACE(c.kind);
    ScanRig rig;
    rig.memory.AddFile(u"C:\\t\\a.txt", 10);
    rig.memory.AddFile(u"C:\\t\\Sub\\b.txt", 20);
    rig.memory.AddFile(u"C:\\t\\Sub\\Deep\\c.txt", 30);
    scan::Settings settings;
    settings.kind = c.kind;
    settings.directory_totals = true;
    auto walk = rig.Start(settings);
    const std::vector<scan::Entry> entries = rig.All(*walk);
    EXPECT_EQ(entries.size(), c.reported);
    const scan::Summary& found = walk->Found();
    EXPECT_EQ(found.files_found, c.files);
    EXPECT_EQ(found.bytes_found, c.bytes);
    EXPECT_EQ(found.directories_found, 2u);
    EXPECT_TRUE(found.finished);
    for (const scan::Entry& entry : entries)
      if (entry.path == u"C:\\t\\Sub") {
        EXPECT_EQ(entry.totals->files, 2u) << "the totals count the files whatever is reported";
        EXPECT_EQ(entry.totals->bytes, 50);
      }
    EXPECT_THAT(rig.events.failures, IsEmpty());
  }
}

// Every link met is checked against each directory on the current path; a directory's identity is
// read once while it stays on the path, however many links are met below it.
TEST(ScanCounts, EachIdentityIsReadOnceWhileItsDirectoryIsOnThePath) {
  ScanRig rig;
  for (const char16_t* target : {u"C:\\x\\one", u"C:\\x\\two", u"C:\\x\\three"}) rig.memory.AddDirectory(target);
  rig.memory.AddFile(u"C:\\x\\one\\f.txt");
  rig.memory.AddLink(u"C:\\t\\Sub\\L1", u"C:\\x\\one");
  rig.memory.AddLink(u"C:\\t\\Sub\\L2", u"C:\\x\\two");
  rig.memory.AddLink(u"C:\\t\\Sub\\L3", u"C:\\x\\three");
  rig.memory.AddLink(u"C:\\t\\Sub\\L1\\Back", u"C:\\t\\Sub");  // inside one, so met through L1
  scan::Settings settings;
  settings.kind = scan::kind::kBoth;
  settings.follow_links = true;
  std::vector<Text> paths;
  for (const scan::Entry& entry : rig.All(settings)) paths.push_back(entry.path);
  EXPECT_THAT(paths, ::testing::ElementsAre(u"C:\\t\\Sub", u"C:\\t\\Sub\\L1", u"C:\\t\\Sub\\L1\\f.txt",
                                            u"C:\\t\\Sub\\L1\\Back", u"C:\\t\\Sub\\L2", u"C:\\t\\Sub\\L3"));
  std::map<Text, int> reads;
  for (const RecordingReader::Call& call : rig.reader.Calls())
    if (call.service == Service::ReadIdentity) ++reads[call.argument];
  const std::map<Text, int> once{{u"C:\\t", 1},           {u"C:\\t\\Sub", 1},          {u"C:\\t\\Sub\\L1", 1},
                                 {u"C:\\t\\Sub\\L2", 1}, {u"C:\\t\\Sub\\L3", 1}, {u"C:\\t\\Sub\\L1\\Back", 1}};
  EXPECT_EQ(reads, once);
  EXPECT_THAT(rig.events.failures, IsEmpty());
}

}  // namespace
}  // namespace pallwick::testing

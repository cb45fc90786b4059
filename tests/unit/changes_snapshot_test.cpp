// The snapshot format on its own: what is written is read back exactly, anything but a whole snapshot
// is refused with the snapshot failure naming the file, and a large tree stays within its size.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "changes/snapshot_reader.h"
#include "changes/snapshot_writer.h"
#include "changes_support.h"

namespace pallwick::testing {
namespace {

using changes::Defect;
using changes::SnapshotEntry;

struct Written {
  std::string bytes;
  std::int64_t entries = 0;
};

// Runs the writer in the order it needs: Begin once, Add per entry, End last. A failed step marks
// the test as failed but doesn't stop it, so the bytes come back even then. The count is the
// writer's own, not entries.size().
Written Write(const changes::SnapshotHeader& header, const std::vector<SnapshotEntry>& entries) {
  MemoryOutput out;
  changes::SnapshotWriter writer(out);
  EXPECT_TRUE(writer.Begin(header).ok());
  for (const SnapshotEntry& entry : entries) EXPECT_TRUE(writer.Add(entry).ok()) << "adding an entry";
  EXPECT_TRUE(writer.End().ok());
  return {out.written, writer.entries()};
}

struct Read {
  Status opened = Succeeded();
  Outcome<bool> last = false;  // the failure that stopped the reading, or false at the end
  changes::SnapshotHeader header;
  std::vector<SnapshotEntry> entries;
  std::optional<Defect> defect;
};

// Collects what a reader gives up to its first failure or its end. If Open fails, the header and
// entries stay empty and `last` keeps its initial false, which looks like a clean end, so `opened`
// has to be checked as well. The default step of 7 makes reads stop in the middle of fields.
Read ReadAll(const std::string& bytes, std::size_t step = 7) {
  BytesInput in(bytes, step);
  changes::SnapshotReader reader(in, u"C:\\snap.bin");
  Read read;
  read.opened = reader.Open();
  if (read.opened) {
    read.header = reader.header();
    SnapshotEntry entry;
    for (;;) {
      read.last = reader.Next(entry);
      // The first test catches a failure, the second the end of the entries, which is a success
      // holding false.
      if (!read.last || !read.last.value()) break;
      read.entries.push_back(entry);
    }
  }
  // Taken after both paths, since a defect can show up in Open as well as in Next.
  read.defect = reader.defect();
  return read;
}

// Compares the whole error record, so the path has to match as well as the number. A snapshot read
// to its end gives false here, because `last` then holds a value and no error.
bool Refused(const Read& read) {
  const ErrorRecord expected = Failure(failure::kTypeMismatch, u"C:\\snap.bin");
  if (!read.opened) return read.opened.error() == expected;
  return !read.last && read.last.error() == expected;
}

SnapshotEntry File(Text path, std::int64_t size, changes::Ticks modified, std::optional<FileIdentity> id = {}) {
  return {std::move(path), false, size, modified, attribute::kArchive, id};
}
SnapshotEntry Directory(Text path, std::optional<FileIdentity> id = {}) {
  return {std::move(path), true, 0, 5, attribute::kDirectory, id};
}

// Sets most settings to values of their own; modified_before, sorted and directory_totals keep
// their defaults, so the round trip covers untouched fields too.
changes::SnapshotHeader SomeHeader() {
  changes::SnapshotHeader header{u"C:\\Data\\t\u00e9st", {}};
  scan::Settings& s = header.settings;
  s.filter = {u"*.txt", u"\u00e9t\u00e9?"};
  s.exclude_directories = {u"node_modules"};
  s.max_depth = 4;
  s.min_size = 1.5;
  s.max_size = 1e12;
  s.modified_after = Date{40000.25};
  s.include_hidden = true;
  s.kind = scan::kind::kBoth;
  s.follow_links = true;
  s.progress_interval_ms = 0;
  return header;
}

// Entries whose encoding is not the easy case: directories given only as part of their contents'
// paths, names that share and do not share prefixes, lone surrogates, a path past 260 characters,
// sizes and times and IDs that step backwards, IDs on two volumes and entries without one.
std::vector<SnapshotEntry> AwkwardEntries() {
  // At 300 characters this single name is past 260 before any parent directory is added.
  const Text long_name(300, u'n');
  // The order matters, as neighbours are chosen for their differences: IDs on volume 7 drop from
  // 1001 to 3, those on volume 9 from UINT64_MAX to 0, and the time goes from INT64_MAX straight
  // to INT64_MIN, a difference that doesn't fit in a signed 64-bit number.
  return {
      File(u"a.txt", 0, -5),
      Directory(u"Dir", FileIdentity{7, 1000}),
      File(u"Dir\\file0001.dat", 1234567890123, 132000000000000000, FileIdentity{7, 1001}),
      File(u"Dir\\file0002.dat", 1, 131000000000000000, FileIdentity{7, 3}),
      File(u"Dir\\Inner\\Deeper\\x", 5, 0, FileIdentity{9, UINT64_MAX}),
      File(u"Dir\\Inner\\Deeper\\y", 5, INT64_MAX, FileIdentity{9, 0}),
      File(u"Dir\\Inner\\z", 6, INT64_MIN),
      Directory(u"Dir\\Inner\\" + long_name),
      File(u"Dir\\Inner\\" + long_name + u"\\\xd800\xdc00 trailing. ", 1, 1),
      File(u"Dir\\Inner\\" + long_name + u"\\\xdc00", 2, 2, FileIdentity{0, 0}),
      File(u"Other\\\u65e5\u672c\u8a9e.txt", 3, 3),
  };
}

// Compares position by position, so the same entries in another order are different. An entry
// without an ID also differs from one with the ID {0, 0}, which the awkward entries include.
bool SameEntries(const std::vector<SnapshotEntry>& a, const std::vector<SnapshotEntry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].path != b[i].path || a[i].is_directory != b[i].is_directory || a[i].size != b[i].size ||
        a[i].modified != b[i].modified || a[i].attributes != b[i].attributes || a[i].id != b[i].id)
      return false;
  }
  return true;
}

TEST(ChangesSnapshotTest, WhatIsWrittenIsReadBackExactly) {
  const changes::SnapshotHeader header = SomeHeader();
  const Written written = Write(header, AwkwardEntries());
  // Counts the entries added; Dir\Inner and Dir\Inner\Deeper, which appear only inside longer
  // paths, don't count.
  EXPECT_EQ(written.entries, 11);
  // One byte at a time splits each field longer than a byte; the largest step lets a read return
  // up to a megabyte at once.
  for (std::size_t step : {1u, 7u, 1u << 20}) {
    const Read read = ReadAll(written.bytes, step);
    ASSERT_TRUE(read.opened.ok());
    // The streamed text is evaluated only when the assertion fails, so error() isn't called on a
    // success.
    ASSERT_TRUE(read.last.ok()) << read.last.error().description.size();
    EXPECT_FALSE(read.defect);
    EXPECT_EQ(read.header.root, header.root);
    const scan::Settings &got = read.header.settings, &want = header.settings;
    EXPECT_EQ(got.filter, want.filter);
    EXPECT_EQ(got.exclude_directories, want.exclude_directories);
    EXPECT_EQ(got.max_depth, want.max_depth);
    EXPECT_EQ(got.min_size, want.min_size);
    EXPECT_EQ(got.max_size, want.max_size);
    EXPECT_EQ(got.modified_after, want.modified_after);
    EXPECT_EQ(got.modified_before, want.modified_before);
    EXPECT_EQ(got.include_hidden, want.include_hidden);
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.sorted, want.sorted);
    EXPECT_EQ(got.directory_totals, want.directory_totals);
    EXPECT_EQ(got.follow_links, want.follow_links);
    EXPECT_EQ(got.progress_interval_ms, want.progress_interval_ms);
    EXPECT_TRUE(SameEntries(read.entries, AwkwardEntries()));
  }
}

TEST(ChangesSnapshotTest, AnEmptyTreeIsASnapshotOfNothingNotAFailure) {
  const Read read = ReadAll(Write(SomeHeader(), {}).bytes);
  // Needed beside the check of `last`, which would hold its initial success if Open had failed.
  EXPECT_TRUE(read.opened.ok());
  ASSERT_TRUE(read.last.ok());
  EXPECT_TRUE(read.entries.empty());
}

TEST(ChangesSnapshotTest, EveryShorterFileIsRefusedAsCutShort) {
  const std::string whole = Write(SomeHeader(), AwkwardEntries()).bytes;
  // Starts at the empty file and stops one byte short of the whole. A cut inside the signature
  // must count as truncated too, not as a foreign file.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    const Read read = ReadAll(whole.substr(0, length));
    ASSERT_TRUE(Refused(read)) << "cut at " << length;
    ASSERT_EQ(read.defect, Defect::kTruncated) << "cut at " << length;
  }
}

TEST(ChangesSnapshotTest, EveryChangedByteIsRefused) {
  const std::string whole = Write(SomeHeader(), AwkwardEntries()).bytes;
  for (std::size_t at = 0; at < whole.size(); ++at) {
    // Flips the lowest bit, the highest bit and then all eight. No mask is zero, so the byte does
    // change each time. The defect isn't checked, since it depends on which byte was hit.
    for (unsigned char flip : {0x01, 0x80, 0xFF}) {
      std::string damaged = whole;
      damaged[at] = static_cast<char>(damaged[at] ^ flip);
      ASSERT_TRUE(Refused(ReadAll(damaged))) << "byte " << at << " flipped by " << int(flip);
    }
  }
}

// The snapshot's bytes from its first block on, and the framing to build others of the same kind.
std::string Framed(std::uint32_t version, std::initializer_list<std::string_view> blocks) {
  std::string bytes(changes::kSignature);
  // Writes the version lowest byte first: 2 becomes 02 00 00 00.
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((version >> shift) & 0xFF);
  for (std::string_view block : blocks) bytes += block;
  return bytes;
}

TEST(ChangesSnapshotTest, EachDefectIsRefusedWithTheSnapshotFailureAndKnownForWhatItIs) {
  const std::string whole = Write(SomeHeader(), AwkwardEntries()).bytes;
  // Skips the signature and the four version bytes, so the version cases below carry intact blocks
  // and differ in the version alone.
  const std::string after_version = whole.substr(changes::kSignature.size() + 4);
  struct Case {
    const char* what;
    std::string bytes;
    Defect defect;
  };
  // The last case drops 8 bytes, the size of the end block, and leaves the blocks before it
  // intact.
  const std::vector<Case> cases = {
      {"an empty file", "", Defect::kTruncated},
      {"a text file", "Path,Name,Kind,Size\r\n", Defect::kForeign},
      {"a CSV export's byte-order mark", "\xEF\xBB\xBFPath", Defect::kForeign},
      {"the signature alone", std::string(changes::kSignature), Defect::kTruncated},
      {"a newer version", Framed(2, {after_version}), Defect::kNewerVersion},
      {"a far newer version", Framed(0xFFFFFFFF, {after_version}), Defect::kNewerVersion},
      {"version 0", Framed(0, {after_version}), Defect::kDamaged},
      {"bytes after the end", whole + "x", Defect::kDamaged},
      {"the snapshot twice", whole + whole, Defect::kDamaged},
      {"the end block left out", whole.substr(0, whole.size() - 8), Defect::kTruncated},
  };
  for (const Case& c : cases) {
    const Read read = ReadAll(c.bytes);
    // The error is the same for each case; the reader's defect is what tells them apart.
    EXPECT_TRUE(Refused(read)) << c.what;
    EXPECT_EQ(read.defect, c.defect) << c.what;
  }
}

TEST(ChangesSnapshotTest, BlocksInAnotherOrderAreRefused) {
  // Enough entries for several blocks: each block on its own is whole, only its position is wrong.
  std::vector<SnapshotEntry> entries;
  for (int i = 0; i < 30000; ++i) {
    const std::string number = std::to_string(i);
    // The multiplication is done in 64 bits because the last product, 29999 * 1000003 =
    // 29,999,089,997, is too large for 32.
    entries.push_back(File(u"entry " + Text(number.begin(), number.end()), i, std::int64_t{i} * 1000003,
                           FileIdentity{1, i * 7919u}));
  }
  const std::string whole = Write(SomeHeader(), entries).bytes;
  // `first` is where the first block starts, and `block` is the distance from one full block to
  // the next: its content plus 8 bytes of framing.
  const std::size_t first = changes::kSignature.size() + 4, block = changes::kBlockBytes + 8;
  // Makes sure that the first three blocks are full ones, without which the offsets below would
  // not fall on block boundaries.
  ASSERT_GT(whole.size(), first + 3 * block);
  std::string swapped = whole;
  // Both pieces are copied from `whole`, so the second replacement doesn't pick up what the first
  // one wrote. The lengths are equal and no later block moves.
  swapped.replace(first + block, block, whole.substr(first + 2 * block, block));
  swapped.replace(first + 2 * block, block, whole.substr(first + block, block));
  const Read read = ReadAll(swapped);
  EXPECT_TRUE(Refused(read));
  EXPECT_EQ(read.defect, Defect::kDamaged);
  // Entries may be handed out before the misplaced block is reached, so a caller can't rely on
  // what it received until Next reports the end.
  EXPECT_LT(read.entries.size(), entries.size());
  std::string repeated = whole;
  repeated.replace(first + 2 * block, block, whole.substr(first + block, block));
  EXPECT_TRUE(Refused(ReadAll(repeated)));
}

class FailingInput final : public changes::InputFile {
 public:
  Outcome<std::size_t> Read(char*, std::size_t) override { return Failure(failure::kDeviceIoError, u"C:\\snap.bin"); }
};

// A read error says nothing about the snapshot's content, so it must keep its own number instead
// of becoming the snapshot failure, and no defect is set.
TEST(ChangesSnapshotTest, TheInputsOwnFailurePassesThroughAsItIs) {
  FailingInput in;
  changes::SnapshotReader reader(in, u"C:\\snap.bin");
  const Status opened = reader.Open();
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error(), Failure(failure::kDeviceIoError, u"C:\\snap.bin"));
  EXPECT_FALSE(reader.defect());
}

TEST(ChangesSnapshotTest, TheWriterRefusesAnEntryItCouldNotReadBack) {
  // In turn: an empty path, an empty name in the middle, a leading and a trailing separator, a
  // negative size, and a directory whose attributes lack the directory bit. Each gets a new
  // writer, so one refusal can't cause the next.
  for (const SnapshotEntry& entry : {File(u"", 1, 1), File(u"a\\\\b", 1, 1), File(u"\\a", 1, 1), File(u"a\\", 1, 1),
                                     File(u"a", -1, 1), SnapshotEntry{u"d", true, 0, 0, attribute::kArchive, {}}}) {
    MemoryOutput out;
    changes::SnapshotWriter writer(out);
    ASSERT_TRUE(writer.Begin(SomeHeader()).ok());
    const Status added = writer.Add(entry);
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error().number, failure::kInvalidArgument);
  }
}

TEST(ChangesSnapshotTest, TimesAreFileTimesOfTheWalksDates) {
  // A tick is 100 nanoseconds, so a day is 86,400 * 10,000,000 of them.
  constexpr changes::Ticks kDay = 864'000'000'000, kZero = 109'205 * kDay;  // 1899-12-30 since 1601-01-01
  struct Case {
    double serial;
    changes::Ticks ticks;
    double back;  // the date those ticks give back
  };
  // Before the zero an automation date counts whole days backwards and the time of day forwards, so
  // -0.5 is the same time as 0.5.
  for (const Case& c : {Case{0, kZero, 0}, Case{1.5, kZero + kDay + kDay / 2, 1.5},
                        Case{-1.25, kZero - kDay + kDay / 4, -1.25}, Case{-0.5, kZero + kDay / 2, 0.5},
                        Case{45000.75, kZero + 45000 * kDay + 3 * kDay / 4, 45000.75}}) {
    EXPECT_EQ(changes::TicksOf(Date{c.serial}), c.ticks) << c.serial;
    // Exact comparison works because the serials' fractions are halves and quarters, which a
    // double holds exactly. For -1.25 the ticks go one day back and a quarter forward, and must
    // return as -1.25.
    EXPECT_EQ(changes::DateOf(c.ticks).serial, c.back) << c.serial;
  }
  // NaN needs a case of its own, since converting it to an integer is undefined in C++.
  EXPECT_EQ(changes::TicksOf(Date{std::nan("")}), 0);
}

// A tree of about 100,000 entries as a disk holds them: 10 top directories, 100 below each, 100 files
// in each of those with names that share their stem, sizes of many lengths, times across years and
// IDs that run on within a directory.
TEST(ChangesSnapshotTest, AnEntryTakesAtMostFortyBytes) {
  std::vector<SnapshotEntry> entries;
  std::uint64_t id = 1'000'000;
  // A fixed seed gives the same tree on each run, so the size check can't pass or fail by chance.
  std::uint64_t state = 12345;
  const auto next = [&state] { return state = state * 6364136223846793005ull + 1442695040888963407ull; };
  for (int top = 0; top < 10; ++top) {
    const Text top_name = u"Project " + Text(1, char16_t(u'A' + top));
    entries.push_back(Directory(top_name, FileIdentity{3, id++}));
    for (int middle = 0; middle < 100; ++middle) {
      std::string digits = std::to_string(1000 + middle);
      const Text middle_name = top_name + u"\\module_" + Text(digits.begin(), digits.end());
      entries.push_back(Directory(middle_name, FileIdentity{3, id++}));
      for (int file = 0; file < 100; ++file) {
        std::string number = std::to_string(100000 + file);
        // The shift is 20 to 59 bits, which leaves values of at most 44 down to 5 bits, none
        // negative. The left call of next() is sequenced before the right one since C++17, so the
        // sizes are repeatable.
        const std::int64_t size = static_cast<std::int64_t>(next() >> (20 + next() % 40));
        // The range added is about 3,472 days, or nine and a half years.
        const changes::Ticks modified = 130000000000000000 + static_cast<changes::Ticks>(next() % 3000000000000000);
        id += 1 + next() % 3;
        entries.push_back(File(middle_name + u"\\source_file_" + Text(number.begin(), number.end()) + u".cpp", size,
                               modified, FileIdentity{3, id}));
      }
    }
  }
  const Written written = Write(SomeHeader(), entries);
  // 10 top directories, 1,000 below them and 100,000 files.
  ASSERT_EQ(written.entries, 101010);
  // The limit is 4,040,400 bytes for the whole file, so the header and the framing of the blocks
  // count towards it.
  EXPECT_LE(written.bytes.size(), 40 * entries.size());
  const Read read = ReadAll(written.bytes, 1 << 16);
  EXPECT_TRUE(read.last.ok());
  // Also catches a failed Open, which would leave `last` a success but the entries empty.
  EXPECT_EQ(read.entries.size(), entries.size());
}

}  // namespace
}  // namespace pallwick::testing

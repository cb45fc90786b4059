// The CSV export: its fields, its encoding, its dates, and the file committed only for a complete walk.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "component/base/failures.h"
#include "scan/csv_text.h"
#include "scan_support.h"

namespace pallwick::testing {
namespace {

using ::testing::IsEmpty;
using Service = RecordingReader::Service;

// Starts from an empty string because AppendField adds to what it is given. The raw default lets
// the quoting test see quoting alone, with no guard in front.
std::string Field(std::u16string_view text, scan::TextFields form = scan::TextFields::kRaw) {
  std::string out;
  scan::AppendField(out, text, form);
  return out;
}

TEST(ScanCsvTextTest, FieldsAreQuotedOnlyWhenTheyHoldACommaQuoteOrLineBreak) {
  // A quote inside a field is doubled and the whole field wrapped, so a lone quote comes out as
  // four: opening, the doubled pair, closing. An empty field stays empty rather than becoming a
  // pair of quotes.
  const std::pair<const char16_t*, const char*> cases[] = {
      {u"plain name.txt", "plain name.txt"},
      {u"a,b.txt", "\"a,b.txt\""},
      {u"say \"hi\".txt", "\"say \"\"hi\"\".txt\""},
      {u"\"", "\"\"\"\""},
      {u"line\nbreak", "\"line\nbreak\""},
      {u"carriage\rreturn", "\"carriage\rreturn\""},
      {u"", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Field(text), expected);
}

// A spreadsheet takes a cell that begins with = + - @, a tab or a carriage return for a formula.
TEST(ScanCsvTextTest, AFieldThatBeginsLikeAFormulaIsGuardedUnlessWrittenRaw) {
  struct Case {
    const char16_t* text;
    const char* guarded;
    const char* raw;
  };
  // Only the first character decides the guard, so a path beginning with a drive letter or a
  // backslash passes unchanged even when a later part begins with = or -. The apostrophe goes in
  // before quoting and so ends up inside the quotes: =a,b becomes "'=a,b". Quoting itself is the
  // same in both forms. A leading line feed is quoted but not guarded.
  const Case cases[] = {
      {u"=1+2.txt", "'=1+2.txt", "=1+2.txt"},
      {u"@SUM(A1).txt", "'@SUM(A1).txt", "@SUM(A1).txt"},
      {u"+1.txt", "'+1.txt", "+1.txt"},
      {u"-draft.txt", "'-draft.txt", "-draft.txt"},
      {u"\tname", "'\tname", "\tname"},
      {u"\rname", "\"'\rname\"", "\"\rname\""},
      {u"=a,b", "\"'=a,b\"", "\"=a,b\""},
      {u"=\"q\"", "\"'=\"\"q\"\"\"", "\"=\"\"q\"\"\""},
      {u"-", "'-", "-"},
      {u"a=b+c", "a=b+c", "a=b+c"},
      {u"C:\\in\\=1+2.txt", "C:\\in\\=1+2.txt", "C:\\in\\=1+2.txt"},
      {u"\\\\server\\-share", "\\\\server\\-share", "\\\\server\\-share"},
      {u"'quoted", "'quoted", "'quoted"},
      {u" =spaced", " =spaced", " =spaced"},
      {u"\nline", "\"\nline\"", "\"\nline\""},
      {u"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Field(c.text, scan::TextFields::kGuarded), c.guarded);
    EXPECT_EQ(Field(c.text, scan::TextFields::kRaw), c.raw);
  }
}

TEST(ScanCsvTextTest, UnicodeBecomesUtf8AndALoneSurrogateTheReplacementCharacter) {
  // The valid pairs include the edges of both surrogate ranges: U+10000 is D800 DC00 and U+10FFFF
  // is DBFF DFFF. A high surrogate without a low one after it costs only itself, so the z or b
  // that follows is kept. A pair in the wrong order gives two replacement characters. The literal
  // before "b" is split because b is a hex digit and would otherwise be read as part of the \xBD
  // escape.
  const std::pair<std::u16string, const char*> cases[] = {
      {u"caf\u00e9", "caf\xC3\xA9"},
      {u"\u20ac", "\xE2\x82\xAC"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"\U00010000", "\xF0\x90\x80\x80"},
      {u"\U0001F3FF", "\xF0\x9F\x8F\xBF"},
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {u"\U0010FFFFz\U00010000", "\xF4\x8F\xBF\xBFz\xF0\x90\x80\x80"},
      {std::u16string{char16_t(0xDBFF), u'z'}, "\xEF\xBF\xBDz"},
      {std::u16string{u'z', char16_t(0xDFFF)}, "z\xEF\xBF\xBD"},
      {std::u16string{u'a', char16_t(0xD83D), u'b'}, "a\xEF\xBF\xBD" "b"},
      {std::u16string{char16_t(0xDE00), u'x'}, "\xEF\xBF\xBDx"},
      {std::u16string{char16_t(0xD83D)}, "\xEF\xBF\xBD"},
      {std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& [text, expected] : cases) {
    std::string out;
    scan::AppendUtf8(out, text);
    EXPECT_EQ(out, expected);
  }
}

// The second a time falls in, as the platform's file object and `dir` show it: never the next one.
TEST(ScanCsvTextTest, DatesAreWrittenToTheSecondTheyFallIn) {
  // Fractions of a second are dropped, except for a hair of conversion error: 45351.999999999 is
  // about 86 microseconds short of midnight and stays at 23:59:59, while the double just below
  // 45658 is under one microsecond short and counts as midnight. For a negative serial the whole
  // part counts days back from 1899-12-30 but the fraction still runs forward from midnight, so
  // -1.25 is 06:00 on the 29th, not 18:00 on the 28th.
  const std::pair<double, const char*> cases[] = {
      {0, "1899-12-30 00:00:00"},
      {2.5, "1900-01-01 12:00:00"},
      {45292, "2024-01-01 00:00:00"},
      {45351 + (13 * 3600 + 7 * 60 + 9) / 86400.0, "2024-02-29 13:07:09"},
      {45351 + (13 * 3600 + 7 * 60 + 9.6) / 86400.0, "2024-02-29 13:07:09"},
      {45657 + 86399.7 / 86400, "2024-12-31 23:59:59"},
      {45351.999999999, "2024-02-29 23:59:59"},
      {std::nextafter(45658.0, 0.0), "2025-01-01 00:00:00"},  // midnight, as its conversion left it
      {-1.25, "1899-12-29 06:00:00"},
      {-1 - 86399.7 / 86400, "1899-12-29 23:59:59"},
      {2958465.5, "9999-12-31 12:00:00"},
      {2958465 + 86399.7 / 86400, "9999-12-31 23:59:59"},
  };
  for (const auto& [serial, expected] : cases) EXPECT_EQ(scan::DateTimeText(Date{serial}), expected) << serial;
}

// A file's time reaches the export as a serial made from its 100-nanosecond ticks, which may fall a
// hair below a whole second: the whole second is still written as itself.
TEST(ScanCsvTextTest, EveryWholeSecondMadeFromTicksIsWrittenAsItself) {
  constexpr std::int64_t kTicksPerSecond = 10000000;
  // The error of a serial grows with its day, so the days run from the smallest to the last day of
  // 9999. Near 2958465 neighbouring doubles lie about 40 microseconds apart, much coarser than
  // near day 1.
  for (const std::int64_t day : {std::int64_t{1}, std::int64_t{45657}, std::int64_t{2958465}}) {
    int wrong = 0;
    for (std::int64_t second = 0; second < 86400; ++second) {
      const std::int64_t ticks = (day * 86400 + second) * kTicksPerSecond;
      // 864e9 is the number of ticks in a day, 86400 times 10000000, so the quotient is a serial
      // in days.
      const std::string text = scan::DateTimeText(Date{static_cast<double>(ticks) / 864e9});
      char expected[16];
      std::snprintf(expected, sizeof expected, "%02d:%02d:%02d", int(second / 3600), int(second / 60 % 60),
                    int(second % 60));
      // The time starts at index 11, after the ten characters of the date and a space. The counter
      // moves only on a mismatch, so a broken conversion reports three seconds per day rather than
      // up to 86400.
      if (text.substr(11) != expected && ++wrong <= 3) ADD_FAILURE() << "day " << day << ": " << text;
    }
  }
}

// A file in memory that can be told to fail its writes.
class MemoryFile final : public scan::OutputFile {
 public:
  Status Write(std::string_view bytes) override {
    // Fails before anything is appended, so a refused write leaves the earlier content as it was.
    if (fail_writes) return Failure(failure::kDiskFull);
    written.append(bytes);
    return Succeeded();
  }
  Status Commit() override {
    committed = true;
    return Succeeded();
  }
  // Prefix and name are joined with nothing between them, so a match needs the prefix to bring its
  // own trailing backslash. While own is empty, no entry with a name matches.
  bool Holds(std::u16string_view prefix, std::u16string_view name) override {
    return Text(prefix) + Text(name) == own;
  }
  Text own;  // the path of the file itself, if in the tree
  std::string written;
  bool committed = false;
  bool fail_writes = false;
};

// Each test starts with two files under C:\t, one directly in it and one in a subdirectory that
// exists only through its file and so has the zero date, 1899-12-30. The names need quoting and
// multi-byte UTF-8, and 3000000000 bytes is more than a signed 32-bit size can hold.
class ScanCsvTest : public ::testing::Test {
 protected:
  ScanCsvTest() {
    rig.memory.AddFile(u"C:\\t\\a,\"b\".txt", 12, attribute::kArchive, Date{45292.5});
    rig.memory.AddFile(u"C:\\t\\\u00e9t\u00e9\\n\u00b0\U0001F600.txt", 3000000000, attribute::kArchive | attribute::kReadOnly,
                       Date{45351});
  }
  // Every call starts a new walk but writes to the same file, which keeps its earlier content: a
  // test that exports twice has to clear written in between. The walk ends with the call, so a
  // test that needs its summary starts one itself.
  Outcome<std::int64_t> Export(scan::Settings settings, const Text& root = u"C:\\t",
                               scan::TextFields form = scan::TextFields::kGuarded) {
    auto walk = rig.Start(settings, root);
    return scan::WriteCsv(*walk, settings.directory_totals, form, file);
  }
  ScanRig rig;
  MemoryFile file;
};

TEST_F(ScanCsvTest, TheExportIsUtf8WithAByteOrderMarkAHeaderAndOneQuotedRowPerEntry) {
  scan::Settings settings;
  settings.kind = scan::kind::kBoth;
  // The count returned is of entries, without the header: two files and one directory.
  EXPECT_THAT(Export(settings), HasValue(3));
  EXPECT_TRUE(file.committed);
  EXPECT_EQ(file.written,
            "\xEF\xBB\xBFPath,Name,Kind,Size,Modified,Attributes,Depth\r\n"
            "\"C:\\t\\a,\"\"b\"\".txt\",\"a,\"\"b\"\".txt\",file,12,2024-01-01 12:00:00,32,0\r\n"
            "C:\\t\\\xC3\xA9t\xC3\xA9,\xC3\xA9t\xC3\xA9,directory,0,1899-12-30 00:00:00,16,0\r\n"
            "C:\\t\\\xC3\xA9t\xC3\xA9\\n\xC2\xB0\xF0\x9F\x98\x80.txt,n\xC2\xB0\xF0\x9F\x98\x80.txt,file,3000000000,"
            "2024-02-29 00:00:00,33,1\r\n");
}

TEST_F(ScanCsvTest, WithTotalsDirectoriesCarryThemAndFilesLeaveThemEmpty) {
  scan::Settings settings;
  settings.kind = scan::kind::kBoth;
  settings.directory_totals = true;
  EXPECT_THAT(Export(settings), HasValue(3));
  // With totals a directory's row comes after those of its contents, since its totals are known
  // only then; without them it comes first. File rows still end in three commas, which keeps their
  // columns in line with the header.
  EXPECT_EQ(file.written,
            "\xEF\xBB\xBFPath,Name,Kind,Size,Modified,Attributes,Depth,TotalFiles,TotalDirectories,TotalBytes\r\n"
            "\"C:\\t\\a,\"\"b\"\".txt\",\"a,\"\"b\"\".txt\",file,12,2024-01-01 12:00:00,32,0,,,\r\n"
            "C:\\t\\\xC3\xA9t\xC3\xA9\\n\xC2\xB0\xF0\x9F\x98\x80.txt,n\xC2\xB0\xF0\x9F\x98\x80.txt,file,3000000000,"
            "2024-02-29 00:00:00,33,1,,,\r\n"
            "C:\\t\\\xC3\xA9t\xC3\xA9,\xC3\xA9t\xC3\xA9,directory,0,1899-12-30 00:00:00,16,0,1,0,3000000000\r\n");
}

TEST_F(ScanCsvTest, AnExportLargerThanABlockIsWrittenWhole) {
  for (int i = 0; i < 2000; ++i) {
    const std::string number = std::to_string(i);
    rig.memory.AddFile(u"C:\\big\\" + Text(60, u'x') + Text(number.begin(), number.end()));
  }
  EXPECT_THAT(Export(scan::Settings{}, u"C:\\big"), HasValue(2000));
  std::size_t rows = 0;
  // Counts line ends, stepping over both characters of each; the header's makes 2001.
  for (std::size_t at = 0; (at = file.written.find("\r\n", at)) != std::string::npos; at += 2) ++rows;
  EXPECT_EQ(rows, 2001u);
  // Path and name alone take at least 68 + 61 = 129 bytes a row, so 2000 rows pass 128 KiB (131072
  // bytes) with room to spare.
  EXPECT_GT(file.written.size(), 128u * 1024);
}

TEST_F(ScanCsvTest, TheExportsOwnFileIsNeitherARowNorCounted) {
  rig.memory.AddFile(u"C:\\t\\\u00e9t\u00e9\\out.csv", 40, attribute::kArchive, Date{45351});
  file.own = u"C:\\t\\\u00e9t\u00e9\\out.csv";
  scan::Settings settings;
  settings.kind = scan::kind::kBoth;
  settings.directory_totals = true;
  auto walk = rig.Start(settings);
  // Were the export's own file included, there would be four rows, three files and 3000000052
  // bytes, and the directory's totals would show two files.
  EXPECT_THAT(scan::WriteCsv(*walk, true, scan::TextFields::kGuarded, file), HasValue(3));
  EXPECT_EQ(file.written.find("out.csv"), std::string::npos) << file.written;
  EXPECT_NE(file.written.find(",directory,0,1899-12-30 00:00:00,16,0,1,0,3000000000\r\n"), std::string::npos)
      << "its directory's totals leave it out too: " << file.written;
  EXPECT_EQ(walk->Found().files_found, 2u);
  EXPECT_EQ(walk->Found().bytes_found, 3000000012.0);
}

TEST_F(ScanCsvTest, NamesThatBeginLikeAFormulaAreGuardedUnlessTheExportIsRaw) {
  for (const char16_t* name : {u"=1+2.txt", u"@SUM(A1).txt", u"+1.txt", u"-draft.txt"})
    rig.memory.AddFile(Text(u"C:\\f\\") + name, 1, attribute::kArchive, Date{45292});
  scan::Settings settings;
  settings.sorted = true;
  EXPECT_THAT(Export(settings, u"C:\\f"), HasValue(4));
  // Each {} marks where a guard may stand. Only the name column has one, as the paths here begin
  // with C:. The rows follow the sorted order: + - = @.
  const char* const rows =
      "C:\\f\\+1.txt,{}+1.txt,file,1,2024-01-01 00:00:00,32,0\r\n"
      "C:\\f\\-draft.txt,{}-draft.txt,file,1,2024-01-01 00:00:00,32,0\r\n"
      "C:\\f\\=1+2.txt,{}=1+2.txt,file,1,2024-01-01 00:00:00,32,0\r\n"
      "C:\\f\\@SUM(A1).txt,{}@SUM(A1).txt,file,1,2024-01-01 00:00:00,32,0\r\n";
  const auto with = [rows](const std::string& guard) {
    std::string text = rows;
    // Searches from the start after every replacement, so it ends only because no guard contains
    // {} itself.
    for (std::size_t at; (at = text.find("{}")) != std::string::npos;) text.replace(at, 2, guard);
    return "\xEF\xBB\xBFPath,Name,Kind,Size,Modified,Attributes,Depth\r\n" + text;
  };
  EXPECT_EQ(file.written, with("'"));
  file.written.clear();
  EXPECT_THAT(Export(settings, u"C:\\f", scan::TextFields::kRaw), HasValue(4));
  EXPECT_EQ(file.written, with(""));
}

// A path begins like a formula only when its root was written so: relative, as `-r`.
TEST_F(ScanCsvTest, APathFromARootWrittenLikeAFormulaIsGuardedToo) {
  rig.memory.AddFile(u"C:\\-r\\x.txt", 1, attribute::kArchive, Date{45292});
  const std::string row = "x.txt,file,1,2024-01-01 00:00:00,32,0\r\n";
  EXPECT_THAT(Export(scan::Settings{}, u"-r"), HasValue(1));
  // The line break before the path ties the match to the start of a row. Without it, the raw
  // search below would also be satisfied by a guarded row, which contains the same text after its
  // apostrophe.
  EXPECT_NE(file.written.find("\r\n'-r\\x.txt," + row), std::string::npos) << file.written;
  file.written.clear();
  EXPECT_THAT(Export(scan::Settings{}, u"-r", scan::TextFields::kRaw), HasValue(1));
  EXPECT_NE(file.written.find("\r\n-r\\x.txt," + row), std::string::npos) << file.written;
}

TEST_F(ScanCsvTest, AFailureBelowTheRootIsRecordedAndTheExportCompletes) {
  rig.reader.InjectFailure(Service::ReadListing, u"C:\\t\\\u00e9t\u00e9\\*", Failure(failure::kPermissionDenied));
  // The one row left is the file directly in the root; the one in the unreadable subdirectory is
  // lost.
  EXPECT_THAT(Export(scan::Settings{}), HasValue(1));
  EXPECT_TRUE(file.committed);
  EXPECT_EQ(rig.events.failures.size(), 1u);
}

// The three parts share one file and nothing resets committed, so a commit in an early part would
// fail the later checks as well.
TEST_F(ScanCsvTest, AnUnreadableRootACancelOrAFailedWriteLeavesNothing) {
  {
    SCOPED_TRACE("root missing");
    EXPECT_THAT(Export(scan::Settings{}, u"C:\\nowhere"), FailsWith(failure::kPathNotFound));
    EXPECT_FALSE(file.committed);
  }
  {
    SCOPED_TRACE("cancelled from a handler");
    rig.reader.InjectFailure(Service::ReadListing, u"C:\\t\\\u00e9t\u00e9\\*", Failure(failure::kPermissionDenied));
    auto walk = rig.Start(scan::Settings{});
    // The handler needs the walk's pointer, so it is set after Start but before WriteCsv draws the
    // entries. The injected failure is what calls it, which places the cancel in the middle of the
    // walk.
    rig.events.on_failure = [w = walk.get()] { w->Cancel(); };
    const Outcome<std::int64_t> rows = scan::WriteCsv(*walk, false, scan::TextFields::kGuarded, file);
    ASSERT_FALSE(rows.ok());
    EXPECT_EQ(rows.error().number, 18);
    EXPECT_FALSE(file.committed);
    EXPECT_TRUE(walk->Found().cancelled);
  }
  {
    SCOPED_TRACE("a write fails");
    rig.reader.ClearFailures();
    // The handler still holds a pointer to the walk that ended with the block above, so it must go
    // before another walk can report a failure.
    rig.events.on_failure = nullptr;
    file.fail_writes = true;
    EXPECT_THAT(Export(scan::Settings{}), FailsWith(failure::kDiskFull));
    EXPECT_FALSE(file.committed);
  }
}

}  // namespace
}  // namespace pallwick::testing

// The CSV export: its fields, its encoding, its dates, and the file committed only for a complete walk.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "component/base/failures.h"
#include "scan/csv_text.h"
#include "scan_support.h"

namespace pallwick::testing {
namespace {

using ::testing::IsEmpty;
using Service = RecordingReader::Service;

std::string Field(std::u16string_view text) {
  std::string out;
  scan::AppendField(out, text);
  return out;
}

TEST(ScanCsvTextTest, FieldsAreQuotedOnlyWhenTheyHoldACommaQuoteOrLineBreak) {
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

TEST(ScanCsvTextTest, UnicodeBecomesUtf8AndALoneSurrogateTheReplacementCharacter) {
  const std::pair<std::u16string, const char*> cases[] = {
      {u"caf\u00e9", "caf\xC3\xA9"},
      {u"\u20ac", "\xE2\x82\xAC"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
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

TEST(ScanCsvTextTest, DatesAreWrittenToTheNearestSecond) {
  const std::pair<double, const char*> cases[] = {
      {0, "1899-12-30 00:00:00"},
      {2.5, "1900-01-01 12:00:00"},
      {45292, "2024-01-01 00:00:00"},
      {45351 + (13 * 3600 + 7 * 60 + 9) / 86400.0, "2024-02-29 13:07:09"},
      {45351.999999999, "2024-03-01 00:00:00"},
      {-1.25, "1899-12-29 06:00:00"},
      {2958465.5, "9999-12-31 12:00:00"},
  };
  for (const auto& [serial, expected] : cases) EXPECT_EQ(scan::DateTimeText(Date{serial}), expected) << serial;
}

// A file in memory that can be told to fail its writes.
class MemoryFile final : public scan::OutputFile {
 public:
  Status Write(std::string_view bytes) override {
    if (fail_writes) return Failure(failure::kDiskFull);
    written.append(bytes);
    return Succeeded();
  }
  Status Commit() override {
    committed = true;
    return Succeeded();
  }
  std::string written;
  bool committed = false;
  bool fail_writes = false;
};

class ScanCsvTest : public ::testing::Test {
 protected:
  ScanCsvTest() {
    rig.memory.AddFile(u"C:\\t\\a,\"b\".txt", 12, attribute::kArchive, Date{45292.5});
    rig.memory.AddFile(u"C:\\t\\\u00e9t\u00e9\\n\u00b0\U0001F600.txt", 3000000000, attribute::kArchive | attribute::kReadOnly,
                       Date{45351});
  }
  Outcome<std::int64_t> Export(scan::Settings settings, const Text& root = u"C:\\t") {
    auto walk = rig.Start(settings, root);
    return scan::WriteCsv(*walk, settings.directory_totals, file);
  }
  ScanRig rig;
  MemoryFile file;
};

TEST_F(ScanCsvTest, TheExportIsUtf8WithAByteOrderMarkAHeaderAndOneQuotedRowPerEntry) {
  scan::Settings settings;
  settings.kind = scan::kind::kBoth;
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
  for (std::size_t at = 0; (at = file.written.find("\r\n", at)) != std::string::npos; at += 2) ++rows;
  EXPECT_EQ(rows, 2001u);
  EXPECT_GT(file.written.size(), 128u * 1024);
}

TEST_F(ScanCsvTest, AFailureBelowTheRootIsRecordedAndTheExportCompletes) {
  rig.reader.InjectFailure(Service::ReadListing, u"C:\\t\\\u00e9t\u00e9\\*", Failure(failure::kPermissionDenied));
  EXPECT_THAT(Export(scan::Settings{}), HasValue(1));
  EXPECT_TRUE(file.committed);
  EXPECT_EQ(rig.events.failures.size(), 1u);
}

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
    rig.events.on_failure = [w = walk.get()] { w->Cancel(); };
    const Outcome<std::int64_t> rows = scan::WriteCsv(*walk, false, file);
    ASSERT_FALSE(rows.ok());
    EXPECT_EQ(rows.error().number, 18);
    EXPECT_FALSE(file.committed);
    EXPECT_TRUE(walk->Found().cancelled);
  }
  {
    SCOPED_TRACE("a write fails");
    rig.reader.ClearFailures();
    rig.events.on_failure = nullptr;
    file.fail_writes = true;
    EXPECT_THAT(Export(scan::Settings{}), FailsWith(failure::kDiskFull));
    EXPECT_FALSE(file.committed);
  }
}

}  // namespace
}  // namespace pallwick::testing

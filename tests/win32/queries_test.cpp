// Attribute, length and modification-time queries on real files.

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/win32/file_time.h"
#include "win32_file_system.h"
#include "support/temp_tree.h"
#include "platform/win32/raii.h"

namespace pallwick::win32::testing {
namespace {

using ::testing::DoubleNear;
using ::testing::Field;

class QueriesTest : public ::testing::Test {
 protected:
  TempTree tree;
  Win32FileSystem fs;
};

TEST_F(QueriesTest, AttributesAreTheValuesScriptsCompare) {
  // Wine reports the archive bit on every regular file and on no directory.
  tree.File(u"plain");
  tree.File(u"ro", "", FILE_ATTRIBUTE_READONLY);
  tree.File(u"hid", "", FILE_ATTRIBUTE_HIDDEN);
  tree.Dir(u"dir");
  tree.Dir(u"hiddendir", FILE_ATTRIBUTE_HIDDEN);
  const std::pair<const char16_t*, std::uint32_t> cases[] = {
      {u"plain", 32}, {u"ro", 33}, {u"hid", 34}, {u"dir", 16}, {u"hiddendir", 18}};
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(::testing::PrintToString(Text(name)));
    EXPECT_THAT(fs.QueryAttributes(tree.Path(name)), HasValue(expected));
  }
}

TEST_F(QueriesTest, LengthOfAFileIsItsSizeAndOfADirectoryZero) {
  tree.File(u"five", "12345");
  tree.Dir(u"dir");
  EXPECT_THAT(fs.QueryLength(tree.Path(u"five")), HasValue(5));
  EXPECT_THAT(fs.QueryLength(tree.Path(u"dir")), HasValue(0));
}

TEST_F(QueriesTest, MissingItemsFail) {
  tree.File(u"file");
  struct Case {
    const char16_t* relative;
    std::int32_t number;
  };
  const Case cases[] = {{u"nothing", 53}, {u"no\\such\\dir", 76}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.relative)));
    const Text path = tree.Path(c.relative);
    Outcome<std::uint32_t> attributes = fs.QueryAttributes(path);
    ASSERT_THAT(attributes, FailsWith(c.number));
    EXPECT_NE(attributes.error().description.find(path), Text::npos) << "the description names the path";
    EXPECT_THAT(fs.QueryLength(path), FailsWith(c.number));
    EXPECT_THAT(fs.QueryModified(path), FailsWith(c.number));
  }
  EXPECT_THAT(fs.QueryLength(tree.Path(u"file") + Text(1, u'\0') + u"x"), FailsWith(52));
}

TEST_F(QueriesTest, LengthsOfThreeGibibytesComeBackExactly) {
  constexpr std::int64_t kLength = (std::int64_t{3} << 30) + 7;
  tree.Sparse(u"big", kLength);
  const Text path = tree.Path(u"big");
  EXPECT_THAT(fs.QueryLength(path), HasValue(kLength));
  ASSERT_THAT(fs.ListFirst(path, mask::kFiles), HasValue(u"big"));
  EXPECT_THAT(fs.QueryLength(path), HasValue(kLength)) << "answered from the listing";
}

// The test program runs with TZ=America/New_York (set by its test definition; Wine takes the zone
// from it): both offsets and the switch between them are known.
TEST_F(QueriesTest, ModifiedIsTheLocalTimeOfThatDate) {
  TIME_ZONE_INFORMATION zone;
  GetTimeZoneInformation(&zone);
  if (zone.Bias != 300) GTEST_SKIP() << "needs the New York time zone (TZ=America/New_York)";
  struct Case {
    SYSTEMTIME utc;
    double local;  // automation date
  };
  const Case cases[] = {
      // 2021-07-01 12:00 UTC is 08:00 daylight time: 44378 + 8/24.
      {{2021, 7, 0, 1, 12, 0, 0, 0}, 44378 + 8.0 / 24},
      // 2021-01-15 12:00 UTC is 07:00 standard time: 44211 + 7/24.
      {{2021, 1, 0, 15, 12, 0, 0, 0}, 44211 + 7.0 / 24},
  };
  // Wine's 32-bit loader stores no time before 1901-12-13 (a 32-bit time_t), so earlier dates are
  // checked on the conversion alone below.
  tree.File(u"dated");
  const Text path = tree.Path(u"dated");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "automation date " << c.local);
    FILETIME time;
    ASSERT_TRUE(SystemTimeToFileTime(&c.utc, &time));
    {
      FileHandle file(CreateFileW(Native(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(file);
      ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &time));
    }
    Win32FileSystem fresh;  // no listing of an earlier case to answer from
    EXPECT_THAT(fresh.QueryModified(path), HasValue(Field(&Date::serial, DoubleNear(c.local, 1e-9))));
    ASSERT_TRUE(fresh.ListFirst(path, mask::kFiles));
    EXPECT_THAT(fresh.QueryModified(path), HasValue(Field(&Date::serial, DoubleNear(c.local, 1e-9))))
        << "answered from the listing";
  }
}

TEST(FileTimeTest, DatesBeforeDayZeroCountDaysBackwardsAndTheTimeOfDayForwards) {
  TIME_ZONE_INFORMATION zone;
  GetTimeZoneInformation(&zone);
  if (zone.Bias != 300) GTEST_SKIP() << "needs the New York time zone (TZ=America/New_York)";
  // 1899-12-30 03:00 UTC is 1899-12-29 22:00 local: day -1, 22 hours on.
  const SYSTEMTIME utc{1899, 12, 0, 30, 3, 0, 0, 0};
  FILETIME time;
  ASSERT_TRUE(SystemTimeToFileTime(&utc, &time));
  EXPECT_NEAR(LocalTimeZone().AutomationDate(time).serial, -1 - 22.0 / 24, 1e-9);
}

}  // namespace
}  // namespace pallwick::win32::testing

// GetProperties over the in-memory file system.

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "component/base/failures.h"
#include "items/item_properties.h"
#include "test_rig.h"
#include "support/value_printer.h"

namespace pallwick {
namespace {

using testing::HasValue;

using testing::Rig;
using Service = RecordingReader::Service;

// Checks how GetProperties fills the item returned by ThisItem. The call trims the path variable,
// stores FullName, queries the modified date, queries the attributes for their text, queries them
// again to choose a branch, and then stores either the file's length or the sum of a directory
// listing. A failed step records an event and leaves its member as it was, and later steps still
// run, unless the failure number does not fit 16 bits. Tests inject failures at single steps and
// read the members back through Member.
constexpr std::int64_t k2GiB = std::int64_t{1} << 31;

// The tree starts without test files; each test adds its own and then reads results from the rig's
// item, events and log.
class GetPropertiesTest : public ::testing::Test {
 protected:
  // Describes `path` and answers the variable as the call left it.
  Value Describe(Value path) {
    // `path` is this function's own copy, so trimming shows in the returned value and the caller's
    // argument is unaffected.
    GetProperties(rig.tricks, path);
    return path;
  }
  // Fetches ThisItem on each use, so it reads whichever item is in place at that moment.
  Value Member(ItemField field) { return rig.tricks.ThisItem()->Get(field).value(); }
  // ThisItem as an earlier call might have left it.
  void Prefill() {
    // These values differ from the Empty members of a new item, so a member that was kept can be
    // told from one that was never written.
    auto item = rig.tricks.ThisItem();
    (void)item->Set(ItemField::FullName, Value(u"old name"));
    (void)item->Set(ItemField::ItemSize, Value(std::int32_t{77}));
    (void)item->Set(ItemField::Attr, Value(u"old attr"));
    (void)item->Set(ItemField::LastModified, Value(Date{1.5}));
  }
  // Comparing the whole vector checks how many failures were recorded and in which order.
  std::vector<std::int16_t> EventNumbers() const {
    std::vector<std::int16_t> numbers;
    for (const auto& seen : rig.events.seen) numbers.push_back(seen.number);
    return numbers;
  }

  Rig rig;
};

TEST_F(GetPropertiesTest, DescribesAFileAndKeepsTheErrorPropertiesUntouched) {
  rig.tree.AddFile(u"C:\\data\\report.txt", 1234, attribute::kArchive, Date{45000.25});
  // A successful description must not clear what an earlier failure left, so all three properties
  // get recognisable values first.
  rig.tricks.error_num = 53;
  rig.tricks.error_desc = u"earlier";
  rig.tricks.error_src = u"someone";

  EXPECT_EQ(Describe(Value(u"C:\\data\\report.txt\\")), Value(u"C:\\data\\report.txt"));

  EXPECT_EQ(Member(ItemField::FullName), Value(u"C:\\data\\report.txt"));
  EXPECT_EQ(Member(ItemField::LastModified), Value(Date{45000.25}));
  EXPECT_EQ(Member(ItemField::Attr), Value(u"Archive"));
  EXPECT_EQ(Member(ItemField::ItemSize), Value(std::int32_t{1234}));
  EXPECT_EQ(rig.events.count(), 0u);
  EXPECT_EQ(rig.tricks.error_num, 53);
  EXPECT_EQ(rig.tricks.error_desc, u"earlier");
  EXPECT_EQ(rig.tricks.error_src, u"someone");
}

TEST_F(GetPropertiesTest, RemovesOneTrailingSeparatorFromTheVariableAndFullName) {
  rig.tree.AddFile(u"C:\\data\\f.txt", 1);
  struct Case { const char16_t* given; const char16_t* described; };
  // In the last case two separators end the path and just one goes, which shows that the trimming
  // does not loop.
  for (const Case& c : {Case{u"C:\\data\\f.txt/", u"C:\\data\\f.txt"},
                        Case{u"C:\\data\\f.txt", u"C:\\data\\f.txt"},
                        Case{u"C:\\data\\\\", u"C:\\data\\"}}) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.given)));
    EXPECT_EQ(Describe(Value(c.given)), Value(c.described));
    EXPECT_EQ(Member(ItemField::FullName), Value(c.described));
  }
}

// The whole attribute value picks the text and only exactly 16 is summed as a directory; each
// directory holds one file of 9 bytes, so a sum and a directory's own length tell apart.
TEST_F(GetPropertiesTest, AttributeTextAndBranchFollowTheWholeValue) {
  // 33 is 32 + 1 and 3 is 2 + 1; no single text fits a combination, so both fall back to
  // "Archive". 17, 48 and 1040 contain the directory bit 16 plus another bit, so they miss the
  // exact test, take the file branch and report the directory's own length 0.
  struct Case { std::uint32_t attributes; bool directory; const char16_t* text; Value size; };
  const Case cases[] = {
      {0, false, u"Normal", Value(std::int32_t{5})},
      {1, false, u"Read-only", Value(std::int32_t{5})},
      {2, false, u"Hidden", Value(std::int32_t{5})},
      {4, false, u"System", Value(std::int32_t{5})},
      {32, false, u"Archive", Value(std::int32_t{5})},
      {33, false, u"Archive", Value(std::int32_t{5})},
      {3, false, u"Archive", Value(std::int32_t{5})},
      {16, true, u"Directory or folder", Value(u" 9")},
      {17, true, u"Archive", Value(std::int32_t{0})},
      {48, true, u"Archive", Value(std::int32_t{0})},
      {1040, true, u"Archive", Value(std::int32_t{0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    // The same path is a file in some cases and a directory in others, so each case needs a tree
    // of its own.
    Rig fresh;
    if (c.directory) {
      fresh.tree.AddDirectory(u"C:\\item", c.attributes);
      // These 9 bytes appear in the result only when the listing is summed: " 9" as text for the
      // value 16, the integer 0 for the other directories.
      fresh.tree.AddFile(u"C:\\item\\inside.bin", 9);
    } else {
      fresh.tree.AddFile(u"C:\\item", 5, c.attributes);
    }
    Value path(u"C:\\item");
    GetProperties(fresh.tricks, path);
    EXPECT_THAT(fresh.tricks.ThisItem()->Get(ItemField::Attr), HasValue(Value(c.text)));
    EXPECT_THAT(fresh.tricks.ThisItem()->Get(ItemField::ItemSize), HasValue(c.size));
    // A listing may be read for exactly 16 and nothing else, so the log confirms the branch
    // independently of the size.
    EXPECT_EQ(fresh.log.CountCalls(Service::ReadListing), c.attributes == 16 ? 1u : 0u);
    EXPECT_EQ(fresh.events.count(), 0u);
  }
}

// Sizes that fit 32 bits are integers, larger ones doubles.
TEST_F(GetPropertiesTest, FileSizeIsAnIntegerUpTo32BitsAndADoubleAbove) {
  // 2,147,483,647 is the last length stored as an integer and 2,147,483,648 the first stored as a
  // double. The final case, 2^53 - 1, is still exact in a double's 53-bit significand.
  struct Case { std::int64_t length; Value size; };
  const Case cases[] = {
      {0, Value(std::int32_t{0})},
      {k2GiB - 1, Value(std::int32_t{2147483647})},
      {k2GiB, Value(2147483648.0)},
      {3 * (std::int64_t{1} << 30), Value(3221225472.0)},
      {(std::int64_t{1} << 53) - 1, Value(9007199254740991.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // Every case reuses one path, so the previous file is taken away first; on the first pass
    // there is nothing to remove.
    rig.tree.Remove(u"C:\\big.bin");
    rig.tree.AddFile(u"C:\\big.bin", c.length);
    Describe(Value(u"C:\\big.bin"));
    EXPECT_EQ(Member(ItemField::ItemSize), c.size);
  }
}

TEST_F(GetPropertiesTest, DirectorySumIsExactAndWrittenWithALeadingBlankOrMinus) {
  // The sum is built in 64 bits and stored as text: 2,147,483,648 + 2,147,483,653 gives "
  // 4294967301". A sum of zero or more gets a blank where the sign would be, so -7 + 2 gives "-5"
  // without one.
  struct Case { std::vector<std::int64_t> lengths; const char16_t* text; };
  const Case cases[] = {
      {{}, u" 0"},
      {{1000, 200, 34}, u" 1234"},
      {{k2GiB, k2GiB + 5}, u" 4294967301"},
      {{3 * (std::int64_t{1} << 30), 1}, u" 3221225473"},
      {{-7, 2}, u"-5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.text)));
    Rig fresh;
    fresh.tree.AddDirectory(u"C:\\dir");
    // Names the files f0, f1 and so on from a single digit character, which works for at most ten
    // lengths per case.
    for (std::size_t i = 0; i < c.lengths.size(); ++i)
      fresh.tree.AddFile(u"C:\\dir\\f" + Text(1, char16_t(u'0' + i)), c.lengths[i]);
    Value path(u"C:\\dir\\");
    GetProperties(fresh.tricks, path);
    EXPECT_THAT(fresh.tricks.ThisItem()->Get(ItemField::ItemSize), HasValue(Value(c.text)));
    EXPECT_THAT(fresh.tricks.ThisItem()->Get(ItemField::Attr), HasValue(Value(u"Directory or folder")));
    EXPECT_EQ(fresh.events.count(), 0u);
  }
}

// Each excluded file has a length of another power of ten, so a wrong total names its cause: 1120
// would mean that the hidden file was counted. Only 100 + 20 belongs to the sum.
TEST_F(GetPropertiesTest, SumLeavesOutHiddenAndSystemFilesAndSubDirectoryContents) {
  rig.tree.AddDirectory(u"C:\\dir");
  rig.tree.AddFile(u"C:\\dir\\a.txt", 100);
  rig.tree.AddFile(u"C:\\dir\\hidden.txt", 1000, attribute::kHidden | attribute::kArchive);
  rig.tree.AddFile(u"C:\\dir\\system.sys", 10000, attribute::kSystem);
  rig.tree.AddFile(u"C:\\dir\\sub\\deep.txt", 100000);
  rig.tree.AddFile(u"C:\\dir\\b", 20);

  Describe(Value(u"C:\\dir"));

  EXPECT_EQ(Member(ItemField::ItemSize), Value(u" 120"));
  ASSERT_EQ(rig.log.CountCalls(Service::ReadListing), 1u);
  for (const auto& call : rig.log.Calls())
    if (call.service == Service::ReadListing) {
      // The file "b" has no extension and is still part of the total, so "*.*" has to match names
      // without a dot.
      EXPECT_EQ(call.argument, u"C:\\dir\\*.*");
    }
}

// After "a" the step to the next name fails. Working on with the old name would add "a" again and
// give 200; the sum has to stop at 100 after one recorded failure and one step.
TEST_F(GetPropertiesTest, FailedListNextEndsTheSumWithoutCountingAFileTwice) {
  rig.tree.AddFile(u"C:\\dir\\a", 100);
  rig.tree.AddFile(u"C:\\dir\\b", 20);
  rig.log.InjectBreak(u"", 1, Failure(failure::kDeviceIoError), 1);

  Describe(Value(u"C:\\dir"));

  EXPECT_EQ(Member(ItemField::ItemSize), Value(u" 100"));
  EXPECT_EQ(EventNumbers(), std::vector<std::int16_t>{failure::kDeviceIoError});
  EXPECT_EQ(rig.files.Tally().steps, 1u);
}

// An unreadable length costs only that file. Unlike a failed step of the listing, it does not end
// the loop, so "b" still adds its 20.
TEST_F(GetPropertiesTest, FileWhoseLengthFailsIsLeftOutAndTheSumGoesOn) {
  rig.tree.AddFile(u"C:\\dir\\a", 100);
  rig.tree.AddFile(u"C:\\dir\\b", 20);
  rig.log.InjectFailure(Service::ReadLength, u"C:\\dir\\a", Failure(failure::kPermissionDenied));

  Describe(Value(u"C:\\dir"));

  EXPECT_EQ(Member(ItemField::ItemSize), Value(u" 20"));
  EXPECT_EQ(EventNumbers(), std::vector<std::int16_t>{failure::kPermissionDenied});
}

TEST_F(GetPropertiesTest, SumPastThe64BitRangeRecordsAnOverflowAndKeepsTheTotal) {
  // The total reaches kMax - 1 with "a". Adding 2 would pass the range, so an overflow is recorded
  // and the total stays; adding 1 from "c" then lands exactly on kMax.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  rig.tree.AddFile(u"C:\\dir\\a", kMax - 1);
  rig.tree.AddFile(u"C:\\dir\\b", 2);
  rig.tree.AddFile(u"C:\\dir\\c", 1);

  Describe(Value(u"C:\\dir"));

  EXPECT_EQ(Member(ItemField::ItemSize), Value(u" 9223372036854775807"));
  EXPECT_EQ(EventNumbers(), std::vector<std::int16_t>{failure::kOverflow});
}

// The branch comes from a query of its own; when it fails the item is summed as a directory.
TEST_F(GetPropertiesTest, FailedSecondAttributeQuerySendsAFileIntoTheDirectoryBranch) {
  rig.tree.AddFile(u"C:\\f.txt", 50);
  // The first attribute query succeeds and supplies the text "Archive"; the second one, which
  // picks the branch, fails.
  rig.log.InjectFailure(Service::ReadAttributes, u"C:\\f.txt", Failure(failure::kDeviceIoError), 1, 1);

  Describe(Value(u"C:\\f.txt"));

  EXPECT_EQ(Member(ItemField::Attr), Value(u"Archive"));
  // The text " 0" instead of the integer 50 shows the directory branch: the listing below a file's
  // path yields nothing to add.
  EXPECT_EQ(Member(ItemField::ItemSize), Value(u" 0"));
  EXPECT_EQ(rig.log.CountCalls(Service::ReadAttributes), 2u);
  // Only the first event is pinned down, because the listing that follows may record a failure as
  // well.
  ASSERT_GE(rig.events.count(), 1u);
  EXPECT_EQ(rig.events.seen[0].number, failure::kDeviceIoError);
  EXPECT_EQ(rig.log.CountCalls(Service::ReadListing), 1u);
}

TEST_F(GetPropertiesTest, FailedQueryModifiedKeepsTheEarlierDateAndTheRestIsFilled) {
  // The preset date 1.5 is what must survive; the other preset members have to be overwritten in
  // the same call.
  Prefill();
  rig.tree.AddFile(u"C:\\f.txt", 50, attribute::kReadOnly);
  rig.log.InjectFailure(Service::ReadModified, u"C:\\f.txt", Failure(failure::kPermissionDenied));

  Describe(Value(u"C:\\f.txt"));

  EXPECT_EQ(Member(ItemField::LastModified), Value(Date{1.5}));
  EXPECT_EQ(Member(ItemField::FullName), Value(u"C:\\f.txt"));
  EXPECT_EQ(Member(ItemField::Attr), Value(u"Read-only"));
  EXPECT_EQ(Member(ItemField::ItemSize), Value(std::int32_t{50}));
  EXPECT_EQ(EventNumbers(), std::vector<std::int16_t>{failure::kPermissionDenied});
}

TEST_F(GetPropertiesTest, MissingPathRecordsEachQueryAndTheListingAndSizesToZero) {
  Prefill();

  // The variable is trimmed and FullName stored before anything asks whether the path exists.
  EXPECT_EQ(Describe(Value(u"C:\\nothing\\")), Value(u"C:\\nothing"));

  EXPECT_EQ(Member(ItemField::FullName), Value(u"C:\\nothing"));
  EXPECT_EQ(Member(ItemField::LastModified), Value(Date{1.5}));
  EXPECT_EQ(Member(ItemField::Attr), Value(u"old attr"));
  EXPECT_EQ(Member(ItemField::ItemSize), Value(u" 0"));
  // QueryModified, QueryAttributes twice, and the listing of the missing directory.
  EXPECT_EQ(rig.events.count(), 4u);
  // The error properties describe the last failure only, so the number must equal that of the
  // final event.
  EXPECT_EQ(rig.tricks.error_num, rig.events.seen.back().number);
  EXPECT_EQ(rig.files.Tally().steps, 0u);
}

// Without a text form the path cannot be normalised or queried; the sum then covers the current
// directory, the pattern being "*.*" alone.
TEST_F(GetPropertiesTest, NullNameFailsEachPathStepAndSumsTheCurrentDirectory) {
  rig.tree.AddFile(u"C:\\work\\a", 3);
  rig.tree.AddFile(u"C:\\work\\b", 4);
  // This file lies outside the current directory; had the root been listed instead, its 500 bytes
  // would show in the total. The expected sum is 3 + 4.
  rig.tree.AddFile(u"C:\\elsewhere", 500);
  rig.tree.SetCurrentDirectory(u"C:\\work");

  EXPECT_EQ(Describe(Value(Null{})), Value(Null{}));

  EXPECT_EQ(Member(ItemField::FullName), Value(Null{}));
  EXPECT_EQ(Member(ItemField::LastModified), Value());
  EXPECT_EQ(Member(ItemField::Attr), Value());
  EXPECT_EQ(Member(ItemField::ItemSize), Value(u" 7"));
  // Normalisation, QueryModified, both attribute queries, the prefix.
  EXPECT_EQ(EventNumbers(), std::vector<std::int16_t>(5, failure::kInvalidUseOfNull));
  ASSERT_EQ(rig.log.CountCalls(Service::ReadListing), 1u);
  for (const auto& call : rig.log.Calls())
    if (call.service == Service::ReadListing) {
      EXPECT_EQ(call.argument, u"*.*");
    }
  // Null fails while being turned into text, before a service is called, so neither query shows up
  // in the log.
  EXPECT_EQ(rig.log.CountCalls(Service::ReadModified), 0u);
  EXPECT_EQ(rig.log.CountCalls(Service::ReadAttributes), 0u);
}

// A handler inside ErrorEvent may change the script's variable or put another ItemDesc in place:
// every later step reads the path and fetches ThisItem afresh.
TEST_F(GetPropertiesTest, LaterStepsUseThePathAndItemAsTheyStandAfterAnEvent) {
  rig.tree.AddFile(u"C:\\a.txt", 1);
  rig.tree.AddFile(u"C:\\b.txt", 2, attribute::kReadOnly);
  rig.log.InjectFailure(Service::ReadModified, u"C:\\a.txt", Failure(failure::kPermissionDenied));
  // The handler has to change the very variable GetProperties works on, so the test calls it
  // directly; Describe would hand over a copy out of the handler's reach.
  Value path(u"C:\\a.txt");
  // Holding the original item keeps it alive and readable after the handler has put `second` in
  // its place.
  auto first = rig.tricks.ThisItem();
  auto second = std::make_shared<ItemRecord>();
  rig.events.handler = [&] {
    path = Value(u"C:\\b.txt");
    rig.tricks.SetThisItem(second);
  };

  GetProperties(rig.tricks, path);

  // FullName went into the first item before the event. Everything after the event goes to the
  // second item and comes from b.txt: its read-only text and its length 2.
  EXPECT_THAT(first->Get(ItemField::FullName), HasValue(Value(u"C:\\a.txt")));
  EXPECT_THAT(first->Get(ItemField::Attr), HasValue(Value()));
  EXPECT_THAT(second->Get(ItemField::FullName), HasValue(Value()));
  EXPECT_THAT(second->Get(ItemField::Attr), HasValue(Value(u"Read-only")));
  EXPECT_THAT(second->Get(ItemField::ItemSize), HasValue(Value(std::int32_t{2})));
}

// 40000 is above 32767, the highest 16-bit error number. Such a failure cannot be recorded, so it
// leaves as an EscapedFailure instead of letting the next step run.
TEST_F(GetPropertiesTest, FailureNumberBeyond16BitsEndsTheCallWithNothingRecorded) {
  rig.tree.AddFile(u"C:\\f.txt", 50);
  rig.log.InjectFailure(Service::ReadModified, u"C:\\f.txt", ErrorRecord{40000, u"big", u"elsewhere"});
  Value path(u"C:\\f.txt");
  rig.tricks.error_src = u"someone";

  EXPECT_THROW(GetProperties(rig.tricks, path), EscapedFailure);

  EXPECT_EQ(rig.events.count(), 0u);
  EXPECT_EQ(rig.tricks.error_num, 0);
  EXPECT_EQ(rig.tricks.error_desc, u"");
  EXPECT_EQ(rig.tricks.error_src, u"someone");
  // The exception comes out of the modified-date step, so the attributes were neither queried nor
  // stored.
  EXPECT_EQ(Member(ItemField::Attr), Value());
  EXPECT_EQ(rig.log.CountCalls(Service::ReadAttributes), 0u);
}

}  // namespace
}  // namespace pallwick

#include <gtest/gtest.h>

#include "component/base/failures.h"
#include "component/tricks.h"
#include "test_rig.h"

namespace pallwick {
namespace {

using testing::Fails;
using testing::FailsWith;
using testing::HasValue;

using testing::OpaqueWithText;
using testing::OpaqueWithoutText;
using testing::Rig;

// The description and source differ from the texts that Failure builds, so a test can tell whose
// record the properties hold.
ErrorRecord SomeFailure(std::int32_t number) { return {number, u"described", u"somewhere"}; }

class TricksTest : public ::testing::Test {
 protected:
  void ExpectProperties(std::int16_t number, const Text& description, const Text& source) {
    EXPECT_EQ(rig.tricks.error_num, number);
    EXPECT_EQ(rig.tricks.error_desc, description);
    EXPECT_EQ(rig.tricks.error_src, source);
  }
  Rig rig;
  // Bound to a member of rig, so rig has to stay declared before it.
  Tricks& tricks = rig.tricks;
};

TEST_F(TricksTest, ANewObjectHasNoFailureAndCreatesItsMembersOnFirstUse) {
  ExpectProperties(0, u"", u"");
  auto dirs = tricks.DirList();
  ASSERT_NE(dirs, nullptr);
  EXPECT_THAT(dirs->Count(), HasValue(0));
  EXPECT_EQ(tricks.DirList(), dirs) << "reading again gives the same collection";
  EXPECT_EQ(tricks.FileList(), tricks.FileList());
  EXPECT_EQ(tricks.SubDirList(), tricks.SubDirList());
  // The three lists must be separate objects, or entries from one scan would turn up in another
  // list.
  EXPECT_NE(tricks.FileList(), dirs);
  EXPECT_NE(tricks.SubDirList(), tricks.FileList());
  auto item = tricks.ThisItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(tricks.ThisItem(), item);
  for (ItemField field : {ItemField::FullName, ItemField::ItemSize, ItemField::Attr, ItemField::LastModified})
    EXPECT_TRUE(item->Get(field).value().IsEmpty());
  EXPECT_TRUE(rig.log.Calls().empty()) << "creation touches no disk";
  EXPECT_EQ(rig.events.count(), 0u);
}

TEST_F(TricksTest, AClientsCollectionIsUsedAndClearingGivesANewEmptyOne) {
  auto own = std::make_shared<KeyedCollection>();
  ASSERT_TRUE(own->Add(Value(u"C:\\kept"), std::nullopt).ok());
  tricks.SetDirList(own);
  ASSERT_TRUE(tricks.DirList()->Add(Value(u"C:\\added"), std::nullopt).ok());
  EXPECT_EQ(Rig::Texts(*own), (std::vector<Text>{u"C:\\kept", u"C:\\added"}));

  // A null pointer makes the next read create a new collection. The client's own survives because
  // own still shares it.
  tricks.SetDirList(nullptr);
  auto fresh = tricks.DirList();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, own);
  EXPECT_THAT(fresh->Count(), HasValue(0));
  EXPECT_THAT(own->Count(), HasValue(2)) << "the client's collection keeps its entries";

  auto item = std::make_shared<ItemRecord>();
  tricks.SetThisItem(item);
  EXPECT_EQ(tricks.ThisItem(), item);
  tricks.SetFileList(own);
  EXPECT_EQ(tricks.FileList(), own);
}

TEST_F(TricksTest, ARecordedFailureFillsThePropertiesBeforeItsOneEvent) {
  // The second argument is appended to the standard text after a colon and a space.
  tricks.Record(Failure(failure::kFileNotFound, u"C:\\x"));
  ExpectProperties(53, u"File not found: C:\\x", u"Pallwick");
  ASSERT_EQ(rig.events.count(), 1u);
  EXPECT_EQ(rig.events.seen[0].number, 53);
  EXPECT_EQ(rig.events.seen[0].description, u"File not found: C:\\x");
  EXPECT_EQ(rig.events.seen[0].source, u"Pallwick");
}

TEST_F(TricksTest, NumbersAtTheEdgesOfSixteenBitsAreRecorded) {
  // 32767 and -32768 are the last numbers that fit a 16-bit property.
  for (std::int32_t number : {32767, -32768, -1}) {
    tricks.Record(SomeFailure(number));
    EXPECT_EQ(tricks.error_num, number);
  }
  EXPECT_EQ(rig.events.count(), 3u);
}

TEST_F(TricksTest, NumbersOutsideSixteenBitsEscapeAndTouchNothing) {
  tricks.Record(SomeFailure(53));
  for (std::int32_t number : {40000, -40000, 32768, -32769}) {
    try {
      tricks.Record({number, u"escaping", u"elsewhere"});
      ADD_FAILURE() << number << " did not escape";
    } catch (const EscapedFailure& escaped) {
      EXPECT_EQ(escaped.failure, Failure(failure::kOverflow)) << number;
    }
    ExpectProperties(53, u"described", u"somewhere");
  }
  EXPECT_EQ(rig.events.count(), 1u);
}

TEST_F(TricksTest, CallPrivateRecordsWhatEscapesTheStep) {
  bool after_the_failure = false;
  // Record throws on 40000, which skips the assignment. CallPrivate catches it and records the
  // overflow, giving the single event.
  tricks.CallPrivate([&] {
    tricks.Record(SomeFailure(40000));
    after_the_failure = true;
  });
  EXPECT_FALSE(after_the_failure) << "an escaping failure ends the private operation";
  ExpectProperties(failure::kOverflow, u"Overflow", u"Pallwick");
  EXPECT_EQ(rig.events.count(), 1u);

  // 70 fits, so Record handles it inside the step and nothing escapes. A second record by
  // CallPrivate would bring the count to 3.
  tricks.CallPrivate([&] { tricks.Record(SomeFailure(70)); });
  EXPECT_EQ(tricks.error_num, 70) << "a failure the operation records itself stays its own";
  EXPECT_EQ(rig.events.count(), 2u);
}

// Success does not reset the error properties, so a caller cannot read them as the result of the
// latest step.
TEST_F(TricksTest, ASuccessfulStepLeavesThePropertiesAsTheyWere) {
  tricks.Record(SomeFailure(76));
  Value path(u"C:\\d\\");
  tricks.NormalisePathArgument(path);
  tricks.CallPrivate([] {});
  ExpectProperties(76, u"described", u"somewhere");
  EXPECT_EQ(rig.events.count(), 1u);
}

TEST_F(TricksTest, ASinkMayCallBackIntoTheObject) {
  bool nested = false;
  rig.events.handler = [&] {
    // The nested failure raises an event too and so runs this handler again. Without the flag the
    // two would call each other without end.
    if (nested) return;
    nested = true;
    Value null{Null{}};
    tricks.NormalisePathArgument(null);  // records 94 inside the event
  };
  tricks.Record(Failure(failure::kFileNotFound));
  ASSERT_EQ(rig.events.count(), 2u);
  EXPECT_EQ(rig.events.seen[0].number, 53);
  EXPECT_EQ(rig.events.seen[1].number, 94);
  ExpectProperties(94, u"Invalid use of Null", u"Pallwick");  // the nested failure overwrote them
}

// One separator of either kind goes, even when two stand at the end, and a lone separator becomes
// empty text. A trailing space hides nothing: with no separator last, the text stays.
TEST(TrimSlash, RemovesOneTrailingSeparatorInPlace) {
  const std::pair<Text, Text> cases[] = {
      {u"C:\\d\\", u"C:\\d"}, {u"C:/d/", u"C:/d"},   {u"C:\\d\\\\", u"C:\\d\\"}, {u"C:\\d/\\", u"C:\\d/"},
      {u"\\", u""},           {u"/", u""},           {u"", u""},                 {u"C:\\d ", u"C:\\d "},
      {u"C:\\d", u"C:\\d"},   {u"\\d", u"\\d"},
  };
  for (const auto& [given, expected] : cases) {
    SCOPED_TRACE(::testing::PrintToString(Text(given)));
    Text text = given;
    EXPECT_EQ(TrimSlash(text), expected);
    EXPECT_EQ(text, expected) << "written back into the argument";
  }
}

TEST_F(TricksTest, NormalisingAPathArgument) {
  Value path(u"C:\\d\\");
  tricks.NormalisePathArgument(path);
  EXPECT_EQ(path, Value(u"C:\\d"));

  // Normalising converts to text before it trims, so a value of another kind is replaced by its
  // text even where there is no separator to remove.
  Value number = OpaqueWithText(u"5");
  tricks.NormalisePathArgument(number);
  EXPECT_EQ(number, Value(u"5")) << "the argument now holds text";

  Value integer(std::int32_t{12});
  tricks.NormalisePathArgument(integer);
  EXPECT_EQ(integer, Value(u"12"));
  EXPECT_EQ(rig.events.count(), 0u);

  Value null{Null{}};
  tricks.NormalisePathArgument(null);
  EXPECT_TRUE(null.IsNull());
  EXPECT_EQ(rig.events.count(), 1u);
  ExpectProperties(failure::kInvalidUseOfNull, u"Invalid use of Null", u"Pallwick");

  Value array = OpaqueWithoutText();
  // The copy is taken before the call because normalising works on the argument in place.
  const Value before = array;
  tricks.NormalisePathArgument(array);
  EXPECT_EQ(array, before) << "keeps its former value";
  EXPECT_EQ(tricks.error_num, failure::kTypeMismatch);
  EXPECT_EQ(rig.events.count(), 2u);
}

TEST(ValueModel, TextFormsAndJoining) {
  EXPECT_THAT(TextOf(Value()), HasValue(u""));
  EXPECT_THAT(TextOf(Value(u"abc")), HasValue(u"abc"));
  // Written as a subtraction because 2147483648 does not fit a 32-bit int before the minus sign is
  // applied.
  EXPECT_THAT(TextOf(Value(std::int32_t{-2147483647 - 1})), HasValue(u"-2147483648"));
  EXPECT_THAT(TextOf(OpaqueWithText(u"3,5")), HasValue(u"3,5"));
  EXPECT_THAT(TextOf(Value(Null{})), Fails(Failure(failure::kInvalidUseOfNull)));
  EXPECT_THAT(TextOf(OpaqueWithoutText()), FailsWith(failure::kTypeMismatch));
  // Doubles and dates are refused, although an integer converts.
  EXPECT_THAT(TextOf(Value(2.5)), FailsWith(failure::kTypeMismatch));
  EXPECT_THAT(TextOf(Value(Date{1.0})), FailsWith(failure::kTypeMismatch));

  EXPECT_THAT(Join(Value(u"C:\\d"), u"\\", Value(u"a.txt")), HasValue(u"C:\\d\\a.txt"));
  // Join takes Null as empty text, while TextOf fails on it. Two Nulls therefore give just the
  // separator.
  EXPECT_THAT(Join(Value(Null{}), u"\\", Value(Null{})), HasValue(u"\\"));
  EXPECT_THAT(Join(Value(u"C:\\d"), u"\\", Value()), HasValue(u"C:\\d\\"));
  EXPECT_THAT(Join(OpaqueWithText(u"7"), u"\\", Value(std::int32_t{8})), HasValue(u"7\\8"));
  // Join does not swallow a value without a text form, on either side.
  EXPECT_THAT(Join(Value(u"C:\\d"), u"\\", OpaqueWithoutText()), FailsWith(failure::kTypeMismatch));
  EXPECT_THAT(Join(OpaqueWithoutText(), u"\\", Value(u"x")), FailsWith(failure::kTypeMismatch));
}

}  // namespace
}  // namespace pallwick

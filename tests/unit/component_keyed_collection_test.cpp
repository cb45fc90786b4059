/*
 * Checks a collection whose elements are reached by position, counted from 1, or by a key compared
 * without regard to case. Small fixed cases cover refusals, inserts and removals, and look at the
 * collection again afterwards, because a refused change must leave elements and keys as they were.
 * Paths come in two further ways, listed without a key or keyed by their own text, and the second
 * is held against a collection filled through the base class's way of adding them. Long runs fill
 * and empty many blocks, and a random one is compared with a plain vector.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "component/base/failures.h"
#include "component/collection/keyed_collection.h"
#include "component/names/case_folding.h"
#include "test_rig.h"

namespace pallwick {
namespace {

using testing::Fails;
using testing::FailsWith;
using testing::HasValue;

using testing::Rig;

// The digits are plain ASCII, so copying them one by one into the wider characters keeps them:
// stem "v" and 12 give "v12".
Text Numbered(const char16_t* stem, std::size_t n) {
  const std::string digits = std::to_string(n);
  return Text(stem) + Text(digits.begin(), digits.end());
}

// Turns a success into 0, so that one comparison covers both outcomes, and so that two collections
// can be compared by what they answered. error() is asked only of a failure.
std::int32_t NumberOf(const Status& status) { return status.ok() ? 0 : status.error().number; }

// Three elements, the middle one without a key, so that positions and keys do not run in step: the
// key Third belongs to position 3.
class Filled : public ::testing::Test {
 protected:
  void SetUp() override {
    // Asserted, because a fatal failure in SetUp keeps the test body from running on a half-filled
    // list.
    ASSERT_TRUE(list.Add(Value(u"one"), Text(u"First")).ok());
    ASSERT_TRUE(list.Add(Value(u"two"), std::nullopt).ok());
    ASSERT_TRUE(list.Add(Value(u"three"), Text(u"Third")).ok());
  }
  std::vector<Text> Texts() { return Rig::Texts(list); }
  KeyedCollection list;
};

TEST_F(Filled, ADuplicateKeyAddsNothing) {
  Status again = list.Add(Value(u"four"), Text(u"FIRST"));
  ASSERT_THAT(again, Fails(Failure(failure::kDuplicateKey)));
  // Position 1 is valid here, so the key, which differs from Third just in case, is the sole
  // reason for the refusal.
  EXPECT_EQ(NumberOf(list.Insert(Value(u"four"), Text(u"third"), 1, std::nullopt)), failure::kDuplicateKey);
  EXPECT_EQ(Texts(), (std::vector<Text>{u"one", u"two", u"three"}));
  EXPECT_THAT(list.Get(Text(u"first")), HasValue(Value(u"one"))) << "the key still names the first element";
}

TEST_F(Filled, PositionsOutsideOneToCountAndUnknownKeysFail) {
  // 4 is the first position past the end, and the two extremes would show a position whose
  // arithmetic overflows, as INT32_MIN less 1 does. Every call must fail, since one that added or
  // removed an element would change which positions are outside for the next round.
  for (std::int32_t position : {0, -1, 4, INT32_MIN, INT32_MAX}) {
    EXPECT_THAT(list.Item(position), Fails(Failure(failure::kSubscriptOutOfRange))) << position;
    EXPECT_EQ(NumberOf(list.Remove(position)), failure::kSubscriptOutOfRange) << position;
    // The third argument is Before and the fourth After. Both must name an existing element, so
    // neither accepts 4 as a way to append to three elements.
    EXPECT_EQ(NumberOf(list.Insert(Value(u"x"), std::nullopt, position, std::nullopt)),
              failure::kSubscriptOutOfRange) << position;
    EXPECT_EQ(NumberOf(list.Insert(Value(u"x"), std::nullopt, std::nullopt, position)),
              failure::kSubscriptOutOfRange) << position;
  }
  // An unknown key is a bad argument, while a bad position is a subscript out of range; callers
  // can tell the two apart by number.
  EXPECT_THAT(list.Get(Text(u"second")), FailsWith(failure::kInvalidArgument));
  EXPECT_EQ(NumberOf(list.Erase(Text(u"second"))), failure::kInvalidArgument);
  EXPECT_EQ(NumberOf(list.Insert(Value(u"x"), Text(u"new"), Text(u"nokey"), std::nullopt)),
            failure::kInvalidArgument);
  EXPECT_EQ(NumberOf(list.Insert(Value(u"x"), std::nullopt, 1, 1)), failure::kInvalidArgument)
      << "Before and After together";
  EXPECT_THAT(list.Count(), HasValue(3));
  EXPECT_THAT(list.Get(Text(u"new")), FailsWith(failure::kInvalidArgument)) << "a failed insert keeps no key";
}

TEST(KeyedCollectionEmpty, HasNoPositionAtAll) {
  KeyedCollection list;
  EXPECT_THAT(list.Count(), HasValue(0));
  EXPECT_THAT(list.Item(1), FailsWith(failure::kSubscriptOutOfRange));
  // Before 1 needs an element 1, so an empty collection can be given its first element by Add but
  // not by an insert relative to a position.
  EXPECT_EQ(NumberOf(list.Insert(Value(u"x"), std::nullopt, 1, std::nullopt)), failure::kSubscriptOutOfRange);
}

TEST_F(Filled, BeforeAndAfterByPositionOrKey) {
  // Each insert moves what follows it. With zero in front there are four elements, so After 4 puts
  // last at the end; 2.5 then goes before three by its key, and 1.5 after one by its key, whatever
  // their positions have become.
  ASSERT_TRUE(list.Insert(Value(u"zero"), std::nullopt, 1, std::nullopt).ok());
  ASSERT_TRUE(list.Insert(Value(u"last"), std::nullopt, std::nullopt, 4).ok());
  ASSERT_TRUE(list.Insert(Value(u"2.5"), Text(u"Half"), Text(u"THIRD"), std::nullopt).ok());
  ASSERT_TRUE(list.Insert(Value(u"1.5"), std::nullopt, std::nullopt, Text(u"first")).ok());
  EXPECT_EQ(Texts(), (std::vector<Text>{u"zero", u"one", u"1.5", u"two", u"2.5", u"three", u"last"}));
  EXPECT_THAT(list.Get(Text(u"half")), HasValue(Value(u"2.5")));
}

TEST_F(Filled, RemovingByKeyOrPositionFreesTheKey) {
  ASSERT_TRUE(list.Erase(Text(u"tHiRd")).ok());
  // Removes by position an element that has a key, which must free that key just as Erase does;
  // the Add calls below would be refused as duplicates otherwise.
  ASSERT_TRUE(list.Remove(1).ok());
  EXPECT_EQ(Texts(), (std::vector<Text>{u"two"}));
  EXPECT_TRUE(list.Add(Value(u"again"), Text(u"first")).ok());
  EXPECT_TRUE(list.Add(Value(u"again"), Text(u"third")).ok());
  EXPECT_THAT(list.Get(Text(u"THIRD")), HasValue(Value(u"again")));
}

TEST(KeyedCollectionValues, KeepTheirKind) {
  KeyedCollection list;
  // One value of each kind, with two that hold fractions, a plain number and a date. Index i in
  // the vector is position i + 1 in the list.
  const std::vector<Value> values{Value(), Value(Null{}), Value(std::int32_t{7}), Value(2.5), Value(Date{1.25}),
                                  testing::OpaqueWithText(u"x")};
  for (const Value& v : values) ASSERT_TRUE(list.Add(v, std::nullopt).ok());
  for (std::size_t i = 0; i < values.size(); ++i)
    EXPECT_THAT(list.Item(static_cast<std::int32_t>(i + 1)), HasValue(values[i])) << i;
}

// Listed paths beside what a client adds: each reads back as directory + "\" + name wherever it is,
// through positions, keys of the elements around it, inserts before and after it and removals that
// shift it.
TEST(KeyedCollectionListedPaths, ReadAsTheirPathsAmongClientElements) {
  KeyedCollection list;
  ASSERT_TRUE(list.AddListedPath(u"C:\\a", u"one.txt").ok());
  ASSERT_TRUE(list.Add(Value(std::int32_t{5}), Text(u"Five")).ok());
  ASSERT_TRUE(list.AddListedPath(u"C:\\a", u"two.txt").ok());
  // An empty name or an empty directory still gets the separator, so these two read back as
  // "D:\b\" and "\bare".
  ASSERT_TRUE(list.AddListedPath(u"D:\\b", u"").ok());
  ASSERT_TRUE(list.AddListedPath(u"", u"bare").ok());
  ASSERT_TRUE(list.AddListedPath(u"C:\\a", u"three.txt").ok()) << "a directory met again";
  ASSERT_TRUE(list.Insert(Value(u"first"), std::nullopt, 1, std::nullopt).ok());
  // The insert at the front has moved two.txt from position 3 to 4, so After 4 lands right behind
  // it and pushes the last three paths to 6, 7 and 8.
  ASSERT_TRUE(list.Insert(Value(u"after two"), Text(u"k"), std::nullopt, 4).ok());
  EXPECT_EQ(Rig::Texts(list), (std::vector<Text>{u"first", u"C:\\a\\one.txt", u"<not text>", u"C:\\a\\two.txt",
                                                  u"after two", u"D:\\b\\", u"\\bare", u"C:\\a\\three.txt"}));
  EXPECT_THAT(list.Get(Text(u"five")), HasValue(Value(std::int32_t{5})));
  // Runs one past each end on purpose: positions 0 and Size() + 1 must give no parts. Of the
  // others, 1 and 5 are a client's texts and 3 is a number, and those have no parts either.
  for (std::int32_t position = 0; position <= list.Size() + 1; ++position) {
    const auto parts = list.ListedPathAt(position);
    const Outcome<Value> item = list.Get(position);
    const bool listed = position == 2 || position == 4 || (position >= 6 && position <= 8);
    ASSERT_EQ(parts.has_value(), listed) << position;
    if (listed) {
      EXPECT_EQ(Text(parts->directory) + u"\\" + Text(parts->name), *item.value().AsText()) << position;
    }
  }
  // With position 2 gone the number moves up into it, and once that is erased by its key two.txt
  // is second. Its text is unchanged by the shifts.
  ASSERT_TRUE(list.Remove(2).ok());
  ASSERT_TRUE(list.Erase(Text(u"FIVE")).ok());
  EXPECT_THAT(list.Item(2), HasValue(Value(u"C:\\a\\two.txt")));
  EXPECT_THAT(list.Get(Text(u"K")), HasValue(Value(u"after two")));
  EXPECT_THAT(list.Get(Text(u"C:\\a\\two.txt")), FailsWith(failure::kInvalidArgument)) << "a listed path has no key";
  // Since a listed path takes no key, a client may use the very same text as one.
  EXPECT_TRUE(list.Add(Value(u"x"), Text(u"C:\\a\\two.txt")).ok());
}

// Names of every length a listing can give, and beyond, each read back whole; enough of them to fill
// several blocks and chunks of names, then emptied and filled again.
TEST(KeyedCollectionListedPaths, NamesOfAnyLengthAcrossBlocksAndChunks) {
  KeyedCollection list;
  std::vector<Text> expected;
  // The second round fills a collection that has been emptied, so whatever the removals gave back
  // or kept must serve for new names.
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < 3000; ++i) {
      // Directories change every 700 names, giving dir0 to dir4. Name lengths run from 0 to 299
      // and start over, with a 40000-character name at 999, 1999 and 2999, so short names lie on
      // both sides of a very long one.
      const Text directory = Numbered(u"C:\\dir", i / 700);
      const Text name = i % 1000 == 999 ? Text(40000, u'n') : Text(i % 300, u'a' + static_cast<char16_t>(i % 26));
      ASSERT_TRUE(list.AddListedPath(directory, name).ok()) << i;
      expected.push_back(directory + u"\\" + name);
    }
    ASSERT_EQ(Rig::Texts(list), expected) << round;
    while (list.Size() > 0) ASSERT_TRUE(list.Remove(list.Size()).ok());
    expected.clear();
  }
}

// A path keyed by itself, as the walk adds the directories it finds, is kept as a listed path: every
// answer is the one the same path added as a client's element keyed by its own text gives, through
// case-folded duplicates either way, look-ups, inserts beside it, removals and adding it again.
TEST(KeyedCollectionPathsKeyedByThemselves, AnswerAsAnElementKeyedByItsText) {
  KeyedCollection compact;
  KeyedCollection plain;  // the port's own way: Add(path, path)
  std::vector<Text> keys;
  // Gives one path to both collections and requires the same outcome number, 0 if both took it.
  // The path is recorded even when refused, so that later look-ups ask for it too. The returned
  // status is the compact collection's.
  auto add_path = [&](const Text& path) {
    keys.push_back(path);
    const Status kept = compact.AddPathKeyedByItself(path);
    // The qualified name calls the base class's version even if KeyedCollection overrides it,
    // which is what keeps this collection the plain one.
    EXPECT_EQ(NumberOf(kept), NumberOf(plain.Collection::AddPathKeyedByItself(path))) << std::string(path.begin(), path.end());
    return kept;
  };
  // Compares the texts in order, then asks both collections for every key recorded so far, as
  // written and folded. Keys whose elements were removed are asked as well and must be missing
  // from both. An assertion that fails here returns from the lambda alone, so the calling test
  // goes on.
  auto same = [&](const char* step) {
    ASSERT_EQ(Rig::Texts(compact), Rig::Texts(plain)) << step;
    for (const Text& key : keys)
      for (const Text& asked : {key, FoldKeyCase(key)}) {
        const Outcome<Value> found = compact.Get(asked);
        const Outcome<Value> expected = plain.Get(asked);
        ASSERT_EQ(found.ok(), expected.ok()) << step;
        if (found.ok()) {
          ASSERT_EQ(found.value(), expected.value()) << step;
        }
      }
  };
  // A walk in pre-order ten levels deep, deeper than the directories found again among the last used.
  std::function<void(const Text&, int)> walk = [&](const Text& directory, int depth) {
    // Two children at each of ten depths make 2 + 4 + ... + 1024 = 2046 paths, the size checked
    // after the walk. Each path is added before those under it, and C:\Top itself is not added.
    for (int i = 0; i < 2 && depth < 10; ++i) {
      const Text path = directory + u"\\" + (i ? u"Ωmega" : u"Ärger") + Numbered(u"", depth);
      ASSERT_TRUE(add_path(path).ok());
      walk(path, depth + 1);
    }
  };
  walk(u"C:\\Top", 0);
  same("walked");
  EXPECT_EQ(compact.Size(), 2046);

  EXPECT_EQ(NumberOf(add_path(u"c:\\TOP\\äRGER0\\ωMEGA1")), failure::kDuplicateKey) << "folded, it is there";
  // Asked of the compact collection alone: being refused, it leaves the two collections equal.
  EXPECT_EQ(NumberOf(compact.Add(Value(std::int32_t{1}), Text(u"C:\\TOP\\ÄRGER0"))), failure::kDuplicateKey);
  ASSERT_TRUE(compact.Add(Value(u"client"), Text(u"D:\\Client")).ok());
  ASSERT_TRUE(plain.Add(Value(u"client"), Text(u"D:\\Client")).ok());
  EXPECT_EQ(NumberOf(add_path(u"d:\\CLIENT")), failure::kDuplicateKey) << "a client's key refuses the path";
  // Paths that do not split neatly into a directory and a name: no separator at all, nothing after
  // the last one, or nothing but one. Each must still read back exactly as given.
  for (const Text path : {u"bare", u"C:\\", u"\\\\server\\share", u"\\", u"E:\\trailing\\"}) ASSERT_TRUE(add_path(path).ok());
  same("added beside a client's element");

  // Second in pre-order is the first child of the first path, so the directory part is itself a
  // path the walk has added.
  const auto parts = compact.ListedPathAt(2);
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(Text(parts->directory) + u"\\" + Text(parts->name), u"C:\\Top\\Ärger0\\Ärger1");

  // The same four changes go to both collections. Erasing Ärger0 takes that one element and not
  // the paths under it, so Remove(1) then takes Ärger0\Ärger1, which has moved up to the front.
  for (KeyedCollection* list : {&compact, &plain}) {
    ASSERT_TRUE(list->Insert(Value(u"before"), std::nullopt, Text(u"C:\\TOP\\ÄRGER0\\ΩMEGA1"), std::nullopt).ok());
    ASSERT_TRUE(list->Insert(Value(u"after"), std::nullopt, std::nullopt, Text(u"c:\\")).ok());
    ASSERT_TRUE(list->Erase(Text(u"c:\\top\\ärger0")).ok());
    ASSERT_TRUE(list->Remove(1).ok());
  }
  same("inserted beside and removed");
  EXPECT_TRUE(add_path(u"C:\\Top\\Ärger0").ok()) << "its key went with it";
  EXPECT_EQ(NumberOf(add_path(u"c:\\top\\ärger0")), failure::kDuplicateKey);
  same("added again");
  while (compact.Size() > 0) ASSERT_TRUE(compact.Remove(compact.Size() / 2 + 1).ok());
  // Added directly and not through add_path, because only the compact collection was emptied; the
  // plain one still holds this key and would refuse it.
  EXPECT_TRUE(compact.AddPathKeyedByItself(u"C:\\Top\\Ärger0").ok()) << "emptied, every key is free";
}

// Two texts and whether folding must make them equal.
struct FoldCase {
  const char16_t* one;
  const char16_t* other;
  bool same;
};

TEST(FoldKeyCase, TheCommonAlphabetsFoldAndNothingElseDoes) {
  const FoldCase cases[] = {
      {u"Path\\ABC", u"path\\abc", true},
      {u"ÀÉÎÕÜÝÞ", u"àéîõüýþ", true},
      {u"×", u"÷", false},                       // multiplication and division signs are not a pair
      {u"ĀĞĪŁŃŒŠŽŸ", u"āğīłńœšžÿ", true},        // Latin Extended-A, both pairings and Ÿ
      {u"ΑΒΓΔΣΩΆΈΏ", u"αβγδσωάέώ", true},
      {u"ς", u"Σ", true},                        // final sigma
      {u"АБВЯЁЂЏ", u"абвяёђџ", true},
      {u"Ѣ", u"ѣ", true},
      {u"[", u"{", false},                       // the codes 0x20 apart that are not letters
      {u"@", u"`", false},
      {u"日本", u"日本", true},
      {u"a", u"b", false},
  };
  // Compares the two folded texts with each other, so the test does not fix which case the folding
  // settles on.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(FoldKeyCase(cases[i].one) == FoldKeyCase(cases[i].other), cases[i].same) << "case " << i;
}

TEST(KeyedCollectionEmptying, FromTheFrontUntilNothingIsLeft) {
  KeyedCollection list;
  constexpr std::size_t kCount = 2000;  // several blocks
  for (std::size_t i = 0; i < kCount; ++i) ASSERT_TRUE(list.Add(Value(Numbered(u"v", i)), Numbered(u"K", i)).ok());
  // In round i the first i elements are gone, so position 1 must hold v followed by i: v0, then
  // v1, up to v1999.
  for (std::size_t i = 0; i < kCount; ++i) {
    ASSERT_THAT(list.Item(1), HasValue(Value(Numbered(u"v", i))));
    ASSERT_TRUE(list.Remove(1).ok());
  }
  EXPECT_THAT(list.Count(), HasValue(0));
  EXPECT_EQ(NumberOf(list.Remove(1)), failure::kSubscriptOutOfRange);
  EXPECT_TRUE(list.Add(Value(u"again"), Text(u"k0")).ok()) << "every key went with its element";
}

// Random inserts, appends, look-ups and removals against a plain vector, growing through many block
// splits and then shrinking through block removals.
TEST(KeyedCollectionModel, AgreesWithAPlainVector) {
  // What the model keeps for each element; its index in the vector plus 1 is the element's
  // position in the list.
  struct Entry {
    Text value;
    std::optional<Text> key;
  };
  std::vector<Entry> model;
  KeyedCollection list;
  // The fixed seed makes a failure repeatable; the step in the message then points to the same
  // operation when the test is run again with the same library.
  std::mt19937 random(20240521);
  // Gives a number from 0 to n - 1. n must not be 0, since n - 1 would wrap around; an empty model
  // goes to the insert branch, so the picks over model.size() below do not meet one.
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  std::size_t serial = 0;
  for (int step = 0; step < 40000; ++step) {
    const std::size_t op = pick(10);
    const Text value = Numbered(u"v", serial);
    std::optional<Text> key;
    // A third of the steps carry a key, its number drawn from 0 to 3 * serial: at serial 10, from
    // 0 to 30. Earlier numbers can therefore come up again, and K or k makes some of those repeats
    // differ only in case.
    if (pick(3) == 0) key = Numbered(pick(2) ? u"K" : u"k", pick(3 * serial + 1));  // some collide
    ++serial;
    const bool key_taken = key && std::any_of(model.begin(), model.end(), [&](const Entry& e) {
                             return e.key && FoldKeyCase(*e.key) == FoldKeyCase(*key);
                           });
    // op runs from 0 to 9. At first 0 to 3 insert, 4 to 6 remove and the rest look up, so the list
    // gains about one element in ten steps. Later just 0 and 1 insert and 2 to 6 remove, a loss of
    // about three in ten, and an empty model always inserts.
    const std::size_t inserts = step < 20000 ? 4 : 2;  // grow, then shrink to empty and back
    if (op < inserts || model.empty()) {
      // at may equal the size, which stands for the end and goes through Add. Any other value
      // means before the element now at that index: at 0 inserts before position 1.
      const std::size_t at = model.empty() ? 0 : pick(model.size() + 1);
      Status added = at == model.size()
                         ? list.Add(Value(value), key)
                         : list.Insert(Value(value), key, static_cast<std::int32_t>(at + 1), std::nullopt);
      // The key is the only thing that can be wrong with the insert, so the outcome must follow
      // key_taken exactly, and the model changes only when the list did.
      ASSERT_EQ(added.ok(), !key_taken) << step;
      if (!key_taken) model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), {value, key});
    } else if (op < 7) {
      const std::size_t at = pick(model.size());
      ASSERT_TRUE(list.Remove(static_cast<std::int32_t>(at + 1)).ok()) << step;
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
      const Entry& probe = model[pick(model.size())];
      // The distance of the picked entry from the start of the vector is its index, and one more
      // is its position.
      const std::int32_t position = static_cast<std::int32_t>(&probe - model.data()) + 1;
      ASSERT_THAT(list.Item(position), HasValue(Value(probe.value))) << step;
      if (probe.key) {
        ASSERT_THAT(list.Get(*probe.key), HasValue(Value(probe.value))) << step;
      }
    }
    ASSERT_EQ(static_cast<std::size_t>(list.Count().value()), model.size()) << step;
  }
  // The steps looked at one element at a time; this goes through every position left, so that an
  // element out of place is found even if no step happened to ask for it.
  for (std::size_t i = 0; i < model.size(); ++i)
    ASSERT_THAT(list.Item(static_cast<std::int32_t>(i + 1)), HasValue(Value(model[i].value))) << i;
}

}  // namespace
}  // namespace pallwick

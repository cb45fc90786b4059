// The store of listed paths: names of any length, through each append that keeps one; each
// directory's text kept once while the directory stays among the last used, apart from one that
// differs only in letter case; a path keyed by itself kept as its parent and its name.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "component/collection/keyed_collection.h"
#include "component/collection/listed_paths.h"
#include "test_rig.h"

namespace pallwick {
namespace {

using testing::Decimal;
using testing::Rig;

// A name of `length` characters that differ along it, so that a part written out of place shows.
Text LongName(std::size_t length) {
  Text name;
  for (std::size_t i = 0; i < length; ++i) name += static_cast<char16_t>(u'a' + i % 26);
  return name;
}

// Where the texts differ first, so that a mismatch shows a place rather than pages of letters.
std::string FirstDifference(const std::vector<Text>& got, const std::vector<Text>& expected) {
  if (got.size() != expected.size()) return "counts " + std::to_string(got.size()) + " and " + std::to_string(expected.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    if (got[i] != expected[i]) return "entry " + std::to_string(i + 1) + " of length " + std::to_string(got[i].size());
  return "none";
}

struct Append {
  const char* name;
  bool keyed;
  std::function<Status(KeyedCollection&, const Text& directory, const Text& name)> add;
};

// A name longer than the chunk of names in use, or than the next chunk would be, gets a chunk of its
// own size, whichever append keeps it: the first name of a list, and one that comes after a few
// short ones, up to the longest a chunk holds and past it (kept as an element), even past what a
// 16-bit length can say.
TEST(ListedPaths, ANameLongerThanTheChunkInUseIsKeptWholeByEitherAppend) {
  const Append appends[] = {
      {"listed path", false, [](KeyedCollection& l, const Text& d, const Text& n) { return l.AddListedPath(d, n); }},
      {"path keyed by itself", true,
       [](KeyedCollection& l, const Text& d, const Text& n) { return l.AddPathKeyedByItself(d + u"\\" + n); }},
  };
  for (const Append& append : appends)
    for (std::size_t length : {257, 600, 1100, 32767, 32768, 70000})
      for (std::size_t before : {0, 1, 40}) {
        SCOPED_TRACE(::testing::Message() << append.name << ", length " << length << " after " << before);
        KeyedCollection list;
        std::vector<Text> expected;
        auto add = [&](const Text& directory, const Text& name) {
          ASSERT_TRUE(append.add(list, directory, name).ok());
          expected.push_back(directory + u"\\" + name);
        };
        for (std::size_t i = 0; i < before; ++i) add(u"C:\\d", u"s" + Decimal(i));
        add(u"C:\\long", LongName(length));
        for (std::size_t i = 0; i < 300; ++i) add(u"C:\\after", u"f" + Decimal(i));
        const std::vector<Text> texts = Rig::Texts(list);
        ASSERT_TRUE(texts == expected) << FirstDifference(texts, expected);
        if (append.keyed) {
          EXPECT_TRUE(list.Get(u"C:\\LONG\\" + LongName(length)).ok()) << "found by its key";
        }
      }
}

// A directory whose entries come back before eight other directories have been met is found among
// the last used, and its text kept once: a walk in pre-order comes back to a parent after each
// child's own entries, and a list of a million such paths would otherwise hold each parent's text
// again for every child.
TEST(ListedPaths, ADirectoryMetAgainAmongTheLastEightUsedIsKeptOnce) {
  ListedPaths paths;
  std::map<Text, std::set<std::uint32_t>> numbers;  // the directory numbers each text was kept under
  auto keep = [&](const Text& directory, const Text& name) {
    const std::optional<ListedPaths::Entry> entry = paths.Keep(directory, name);
    ASSERT_TRUE(entry.has_value());
    numbers[directory].insert(entry->directory);
    EXPECT_EQ(paths.PathOf(*entry), directory + u"\\" + name);
  };
  // C:\top holds 40 directories, each holding two.
  for (int i = 0; i < 40; ++i) {
    const Text child = u"C:\\top\\d" + Decimal(i);
    keep(u"C:\\top", u"d" + Decimal(i));
    keep(child, u"x");
    keep(child, u"y");
  }
  // D:\often comes back after seven others each time.
  for (int round = 0; round < 6; ++round) {
    keep(u"D:\\often", u"n" + Decimal(round));
    for (int other = 0; other < 7; ++other) keep(u"D:\\once" + Decimal(round * 7 + other), u"n");
  }
  for (const auto& [directory, kept] : numbers) EXPECT_EQ(kept.size(), 1u) << ::testing::PrintToString(directory);
}

// A path keyed by itself, as the walk adds each directory it finds, is kept as its parent's text and
// its own name, so that the directories below one parent share the parent's text.
TEST(ListedPaths, APathKeyedByItselfIsKeptAsItsParentAndItsName) {
  KeyedCollection list;
  for (const char16_t* path : {u"C:\\t\\a", u"C:\\t\\a\\x", u"C:\\t\\b"}) ASSERT_TRUE(list.AddPathKeyedByItself(path).ok());
  const auto a = list.ListedPathAt(1);
  const auto x = list.ListedPathAt(2);
  const auto b = list.ListedPathAt(3);
  ASSERT_TRUE(a && x && b);
  EXPECT_EQ(a->directory, u"C:\\t");
  EXPECT_EQ(a->name, u"a");
  EXPECT_EQ(x->directory, u"C:\\t\\a");
  EXPECT_EQ(x->name, u"x");
  EXPECT_EQ(b->directory.data(), a->directory.data()) << "one text for the parent";
}

// Directories that differ only in letter case are different texts: each path reads back as it was
// listed, whichever of them was met first.
TEST(ListedPaths, DirectoriesDifferingInLetterCaseAreKeptApart) {
  ListedPaths paths;
  const Text directories[] = {u"C:\\Data", u"c:\\data", u"C:\\DATA", u"C:\\Data"};
  std::vector<ListedPaths::Entry> entries;
  for (const Text& directory : directories) entries.push_back(*paths.Keep(directory, u"f.txt"));
  for (std::size_t i = 0; i < entries.size(); ++i)
    EXPECT_EQ(paths.PathOf(entries[i]), directories[i] + u"\\f.txt") << i;
  EXPECT_EQ(entries[3].directory, entries[0].directory) << "the same text is kept once";
}

}  // namespace
}  // namespace pallwick

// The most entries a keyed collection holds: by default as many as Count can answer. An addition
// past them, whichever way it adds, fails as memory running out does, and adds nothing.

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <vector>

#include "component/base/failures.h"
#include "component/collection/keyed_collection.h"
#include "test_rig.h"

namespace pallwick {
namespace {

using testing::FailsWith;
using testing::HasValue;
using testing::Rig;

struct Addition {
  const char* name;
  std::function<Status(KeyedCollection&)> add;
};

// A full list of three: a client's keyed element, a listed path and a path keyed by itself.
void FillThree(KeyedCollection& list) {
  ASSERT_TRUE(list.Add(Value(u"one"), Text(u"K")).ok());
  ASSERT_TRUE(list.AddListedPath(u"C:\\d", u"two").ok());
  ASSERT_TRUE(list.AddPathKeyedByItself(u"C:\\d\\three").ok());
}

TEST(KeyedCollectionLimit, EveryWayOfAddingPastTheMostFailsAsOutOfMemoryAndAddsNothing) {
  const Addition additions[] = {
      {"Add", [](KeyedCollection& l) { return l.Add(Value(u"new"), std::nullopt); }},
      {"Add with a key", [](KeyedCollection& l) { return l.Add(Value(u"new"), Text(u"New")); }},
      {"Insert before a position", [](KeyedCollection& l) { return l.Insert(Value(u"new"), Text(u"New"), 1, std::nullopt); }},
      {"Insert after a key", [](KeyedCollection& l) { return l.Insert(Value(u"new"), std::nullopt, std::nullopt, Text(u"k")); }},
      {"a listed path", [](KeyedCollection& l) { return l.AddListedPath(u"C:\\d", u"new"); }},
      {"a listed path in a new directory", [](KeyedCollection& l) { return l.AddListedPath(u"E:\\other", u"new"); }},
      {"a listed path kept as an element", [](KeyedCollection& l) { return l.AddListedPath(u"C:\\d", Text(40000, u'n')); }},
      {"a path keyed by itself", [](KeyedCollection& l) { return l.AddPathKeyedByItself(u"C:\\d\\New"); }},
      {"a path keyed by itself kept as an element", [](KeyedCollection& l) { return l.AddPathKeyedByItself(u"New"); }},
  };
  for (const Addition& a : additions) {
    SCOPED_TRACE(a.name);
    KeyedCollection list(3);
    FillThree(list);
    const std::vector<Text> before = Rig::Texts(list);

    EXPECT_THROW((void)a.add(list), std::bad_alloc);
    EXPECT_EQ(Rig::Texts(list), before);
    EXPECT_THAT(list.Count(), HasValue(3));
    EXPECT_THAT(list.Get(Text(u"k")), HasValue(Value(u"one")));
    EXPECT_THAT(list.Get(Text(u"c:\\D\\THREE")), HasValue(Value(u"C:\\d\\three")));
    for (const Text key : {u"new", u"C:\\d\\new"})
      EXPECT_THAT(list.Get(key), FailsWith(failure::kInvalidArgument)) << "the failed addition took no key";

    // A removal makes room for the same addition, and the list is full again.
    ASSERT_TRUE(list.Remove(2).ok());
    EXPECT_TRUE(a.add(list).ok());
    EXPECT_THAT(list.Count(), HasValue(3));
    EXPECT_THROW((void)list.AddListedPath(u"C:\\d", u"more"), std::bad_alloc);
  }
}

}  // namespace
}  // namespace pallwick

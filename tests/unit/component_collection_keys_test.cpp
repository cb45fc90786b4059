// Keys whose hashes are alike: the key index holds only hashes, so keys that share one are told
// apart by their texts. A 32-bit hash repeats within some hundred thousand keys, as many as the
// directories of a large tree, so two real colliding paths are searched for here.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>

#include "component/base/failures.h"
#include "component/collection/key_index.h"
#include "component/collection/keyed_collection.h"
#include "component/names/case_folding.h"
#include "test_rig.h"

namespace pallwick {
namespace {

using testing::Decimal;
using testing::Fails;
using testing::FailsWith;
using testing::HasValue;

// Two different directory paths whose folded keys hash alike, the first the earlier of the two.
std::optional<std::pair<Text, Text>> CollidingPaths() {
  auto path = [](std::uint32_t n) { return u"C:\\Tree\\Dir" + Decimal(n); };
  std::unordered_map<std::uint32_t, std::uint32_t> seen;  // hash -> the number of the path that had it
  for (std::uint32_t n = 0; n < (1u << 22); ++n) {
    const auto [earlier, fresh] = seen.emplace(KeyIndex::HashOf(FoldKeyCase(path(n))), n);
    if (!fresh) return std::pair{path(earlier->second), path(n)};
  }
  return std::nullopt;
}

struct Way {
  const char* name;
  std::function<Status(KeyedCollection&, const Text&)> add;  // adds the path keyed by itself
};

TEST(KeyedCollectionKeys, KeysWithTheSameHashAndDifferentTextsAreDifferentKeys) {
  const std::optional<std::pair<Text, Text>> colliding = CollidingPaths();
  ASSERT_TRUE(colliding.has_value()) << "no two paths met with one hash";
  const auto& [first, second] = *colliding;
  ASSERT_NE(FoldKeyCase(first), FoldKeyCase(second));
  ASSERT_EQ(KeyIndex::HashOf(FoldKeyCase(first)), KeyIndex::HashOf(FoldKeyCase(second)));

  const Way ways[] = {
      {"a client's key", [](KeyedCollection& l, const Text& p) { return l.Add(Value(p), p); }},
      {"a path keyed by itself", [](KeyedCollection& l, const Text& p) { return l.AddPathKeyedByItself(p); }},
  };
  for (const Way& one : ways)
    for (const Way& other : ways) {
      SCOPED_TRACE(::testing::Message() << one.name << ", then " << other.name);
      KeyedCollection list;
      ASSERT_TRUE(one.add(list, first).ok());
      ASSERT_TRUE(other.add(list, second).ok()) << "the second is no duplicate of the first";
      EXPECT_THAT(list.Get(FoldKeyCase(first)), HasValue(Value(first)));
      EXPECT_THAT(list.Get(second), HasValue(Value(second)));
      EXPECT_THAT(other.add(list, FoldKeyCase(second)), Fails(Failure(failure::kDuplicateKey)));
      EXPECT_THAT(one.add(list, first), Fails(Failure(failure::kDuplicateKey)));

      // Each goes with its own element only.
      ASSERT_TRUE(list.Erase(first).ok());
      EXPECT_THAT(list.Get(first), FailsWith(failure::kInvalidArgument));
      EXPECT_THAT(list.Get(second), HasValue(Value(second)));
      ASSERT_TRUE(one.add(list, first).ok());
      ASSERT_TRUE(list.Erase(second).ok());
      EXPECT_THAT(list.Get(first), HasValue(Value(first)));
      EXPECT_THAT(list.Get(second), FailsWith(failure::kInvalidArgument));
      EXPECT_EQ(list.Size(), 1);
    }
}

}  // namespace
}  // namespace pallwick

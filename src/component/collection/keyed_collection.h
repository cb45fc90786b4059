#pragma once
// The component's keyed collection: an ordered sequence of values numbered from 1, each optionally
// tied to a unique text key compared without regard to letter case. Add at the end and key look-ups
// are O(1) amortised; Item and Remove by position are O(log n), so emptying or filtering a list of a
// million entries is not quadratic. The paths the listings add are kept compactly (listed_paths.h),
// those keyed by themselves too, their keys folded only when compared; what a client adds is kept as
// it was given. Memory running out in a change (std::bad_alloc) leaves
// the collection as it was before that change; so does an addition past the most entries the
// collection holds, which fails the same way.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <variant>

#include "component/collection/listed_paths.h"
#include "component/ports/collection.h"

namespace pallwick {

// A position (1-based) or a key.
using CollectionIndex = std::variant<std::int32_t, Text>;

class KeyedCollection final : public Collection {
 public:
  // At most `most_entries`: by default as many as Count can answer, past which a script's For Each
  // would see a negative count and visit nothing.
  explicit KeyedCollection(std::int32_t most_entries = std::numeric_limits<std::int32_t>::max());
  ~KeyedCollection() override;

  // Inserts before or after the element that `before` or `after` names (at most one of them), or at
  // the end when both are absent. A duplicate key fails (457), a position outside 1..Count (9), an
  // unknown key (5); nothing is added then.
  Status Insert(Value item, const std::optional<Text>& key,
                const std::optional<CollectionIndex>& before,
                const std::optional<CollectionIndex>& after);
  Outcome<Value> Get(const CollectionIndex& index) const;
  // The parts of the path a listing added at a 1-based position, read where they lie, so that a
  // reader can make the text where it needs it; nothing when the element there is not such a path,
  // or there is none. Valid until the next change.
  std::optional<ListedPaths::Parts> ListedPathAt(std::int32_t position) const;
  Status Erase(const CollectionIndex& index);
  std::int32_t Size() const;

  Status Add(Value item, const std::optional<Text>& key) override;
  Status AddListedPath(const Text& directory, const Text& name) override;
  Status AddPathKeyedByItself(const Text& path) override;
  Outcome<Value> Item(std::int32_t position) override;
  Outcome<std::int32_t> Count() override;
  Status Remove(std::int32_t position) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pallwick

#pragma once
// One difference between a snapshot and the tree as it is now.

#include <cstdint>
#include <string_view>

#include "changes/snapshot.h"

namespace pallwick::changes {

enum class ChangeKind { kAdded, kRemoved, kModified, kMoved };

// What a client reads as the change's kind: "added", "removed", "modified" or "moved".
constexpr std::u16string_view KindName(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::kAdded: return u"added";
    case ChangeKind::kRemoved: return u"removed";
    case ChangeKind::kModified: return u"modified";
    case ChangeKind::kMoved: return u"moved";
  }
  return {};
}

// The `old_` side is what the snapshot held, the other what the tree holds now; where one side is
// absent (an addition, a removal) it carries the other's, so every field always has a value.
struct Change {
  ChangeKind kind = ChangeKind::kAdded;
  Text path;      // where the entry is now; for a removal where it was
  Text old_path;  // where it was; differs from `path` only for a move
  bool is_directory = false;
  std::int64_t size = 0, old_size = 0;
  Ticks modified = 0, old_modified = 0;
  std::uint32_t attributes = 0, old_attributes = 0;
};

// Where the changes go, as they are found; a failure ends the comparison.
class ChangeSink {
 public:
  virtual Status Add(Change change) = 0;

 protected:
  ~ChangeSink() = default;
};

}  // namespace pallwick::changes

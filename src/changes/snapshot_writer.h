#pragma once
// Writes a snapshot as its entries arrive, in the walk's Sorted order, holding only the directories
// above the entry in hand and one block of bytes. The file is the caller's to commit once End succeeds.

#include <cstdint>
#include <vector>

#include "changes/snapshot.h"
#include "changes/snapshot_blocks.h"

namespace pallwick::changes {

class SnapshotWriter {
 public:
  explicit SnapshotWriter(scan::OutputFile& file) : blocks_(file) {}

  Status Begin(const SnapshotHeader& header);
  // Each entry below the root, parents before what they hold, in the order the reader will give them.
  Status Add(const SnapshotEntry& entry);
  Status End();
  std::int64_t entries() const { return entries_; }

 private:
  void Record(std::uint8_t kind, std::size_t depth, std::u16string_view name, const SnapshotEntry* entry);

  BlockWriter blocks_;
  std::vector<Text> directories_;  // the names of the directories above the next entry
  Text previous_name_;
  Ticks previous_modified_ = 0;
  FileIdentity previous_id_;
  std::int64_t entries_ = 0;
  std::int64_t records_ = 0;
};

}  // namespace pallwick::changes

#pragma once
// Reads a snapshot back one entry at a time, holding one block and the directories above the entry
// in hand. Anything but a whole snapshot of this or an older version is refused, never taken for a
// tree: a file of another kind, a newer version, one cut short or damaged all fail with 13 (Type
// mismatch: the file is not a snapshot this version can read) followed by ": " and the file's path;
// the input's own failures pass through as they are.

#include <cstdint>
#include <optional>
#include <vector>

#include "changes/snapshot.h"
#include "changes/snapshot_blocks.h"

namespace pallwick::changes {

ErrorRecord SnapshotRefused(std::u16string_view file);

class SnapshotReader {
 public:
  // `file_name` is the path failures name.
  SnapshotReader(InputFile& file, Text file_name) : blocks_(file), file_name_(std::move(file_name)) {}

  // Reads the signature, version, root and settings.
  Status Open();
  const SnapshotHeader& header() const { return header_; }
  // The next entry into `entry`; false once the snapshot's checked end is reached.
  Outcome<bool> Next(SnapshotEntry& entry);
  // Why the file was refused, when it was.
  std::optional<Defect> defect() const { return blocks_.defect; }
  const Text& file_name() const { return file_name_; }

 private:
  ErrorRecord Refusal() const;
  bool ReadHeader();
  // One record; false when it could not be read. Sets `entry_read` for an entry, `ended` for the end.
  bool ReadRecord(SnapshotEntry& entry, bool& entry_read, bool& ended);

  BlockReader blocks_;
  Text file_name_;
  SnapshotHeader header_;
  std::vector<Text> directories_;
  Text previous_name_;
  Ticks previous_modified_ = 0;
  FileIdentity previous_id_;
  std::uint64_t entries_ = 0;
  std::uint64_t records_ = 0;
  bool ended_ = false;
};

}  // namespace pallwick::changes

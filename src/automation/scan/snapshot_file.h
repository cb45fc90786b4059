#pragma once
// The snapshot a comparison reads, opened for reading. Shared for reading by default; held for a
// replacement, it is shared with no other reader, so that a second comparison replacing it at the same
// time fails at its start (70) rather than one replacement silently undoing the other. It is also a
// file of the walk's own: a snapshot kept inside the tree it describes is not an entry of that tree.

#include <string>

#include "changes/snapshot.h"
#include "platform/win32/known_file.h"
#include "platform/win32/raii.h"
#include "scan/scan_walk.h"

namespace pallwick::automation {

class SnapshotFile final : public changes::InputFile, public scan::OwnFiles {
 public:
  static Outcome<SnapshotFile> Open(const Text& path, bool for_replacement);
  SnapshotFile(SnapshotFile&&) noexcept = default;

  Outcome<std::size_t> Read(char* into, std::size_t most) override;
  bool Holds(std::u16string_view prefix, std::u16string_view name) override;
  // Lets the file go, so that its replacement can take its place.
  void Close() { handle_.reset(); }

 private:
  SnapshotFile(Text path, std::optional<win32::KnownFile> known, win32::FileHandle handle)
      : path_(std::move(path)), known_(std::move(known)), handle_(std::move(handle)) {}

  Text path_;
  std::optional<win32::KnownFile> known_;
  win32::FileHandle handle_;
};

}  // namespace pallwick::automation

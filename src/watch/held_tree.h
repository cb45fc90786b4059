#pragma once
// What a watcher holds of its tree: each entry a walk with its settings reported, below the root, in
// the order of the change list's snapshots, so that any part of it can be told to the change list's
// difference as a snapshot and compared with the tree as it is now.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "changes/snapshot.h"
#include "changes/snapshot_reader.h"
#include "component/ports/directory_reader.h"

namespace pallwick::watch {

class HeldTree {
 public:
  explicit HeldTree(const DirectoryReader& folding) : entries_(Order{&folding}), folding_(folding) {}

  // Everything a snapshot holds, in the place of what was held.
  Status Load(changes::SnapshotReader& snapshot);
  // The entries at or below any of `paths` (the empty path: all of them), in order, as a snapshot
  // with `header`.
  Outcome<std::string> AsSnapshot(const changes::SnapshotHeader& header, const std::vector<Text>& paths) const;
  // Puts `now` (entries at or below `paths`, in order) in the place of what was held there, but for
  // what lies at or below `kept`, which stays as it was.
  void Replace(const std::vector<Text>& paths, const std::vector<Text>& kept, const std::vector<changes::SnapshotEntry>& now);
  bool HoldsDirectory(const Text& path) const;

 private:
  struct Facts {
    bool is_directory = false;
    std::int64_t size = 0;
    changes::Ticks modified = 0;
    std::uint32_t attributes = 0;
    std::optional<FileIdentity> id;
  };
  struct Order {
    const DirectoryReader* folding;
    bool operator()(const Text& a, const Text& b) const;
  };
  using Entries = std::map<Text, Facts, Order>;

  // The held entries at or below `path`, as a range of the map.
  std::pair<Entries::const_iterator, Entries::const_iterator> Within(const Text& path) const;
  bool Covered(const Text& path, const std::vector<Text>& by) const;

  Entries entries_;
  const DirectoryReader& folding_;
};

}  // namespace pallwick::watch

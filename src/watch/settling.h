#pragma once
// The entries something happened to and that have not settled yet: one per path, however many notices
// it had. An entry is due once nothing happened to it for the settle time; it is settled when its
// facts, read again then, are those it had after the last thing that happened to it. The names of a
// rename settle together, so that a chain of renames is compared as one move.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "changes/snapshot.h"
#include "component/ports/directory_reader.h"

namespace pallwick::watch {

// What a path shows: whether anything is there, and its facts.
struct Seen {
  bool exists = false;
  std::uint32_t attributes = 0;
  std::int64_t size = 0;
  changes::Ticks modified = 0;
  bool operator==(const Seen&) const = default;
  bool is_directory() const { return exists && (attributes & attribute::kDirectory) != 0; }
};

// A path's facts through the reader; nothing there when any of them cannot be read.
Seen SeenAt(DirectoryReader& reader, const Text& path);

class Settling {
 public:
  explicit Settling(std::uint64_t settle_ms) : settle_ms_(settle_ms) {}

  // Something happened at `path` (below the root) at `now`, after which it showed `seen`: it is due
  // again one settle time from now.
  void Touched(const Text& path, const Seen& seen, std::uint64_t now);
  // As Touched, but for the new name of a rename from `from`: the two, and whatever either was
  // renamed with, settle together.
  void Renamed(const Text& from, const Text& to, const Seen& seen_from, const Seen& seen_to, std::uint64_t now);
  // A rescan found `path` showing `seen`: touched, unless it already waits showing just that.
  void Found(const Text& path, const Seen& seen, std::uint64_t now);
  // Waits one more settle time, without a change of facts (a file still held open by its writer).
  void Again(const Text& path, std::uint64_t now);
  void Forget(const Text& path) { pending_.erase(path); }
  bool Waits(const Text& path) const { return pending_.count(path) != 0; }
  // The paths still waiting that lie below one of `settled`.
  std::vector<Text> WaitingWithin(const std::vector<Text>& settled, const DirectoryReader& folding) const;

  struct Due {
    Text path;
    Seen seen;  // as last recorded
  };
  // The paths due at `now`, those due first first; of names renamed together, all or none.
  std::vector<Due> DueAt(std::uint64_t now) const;
  // When the next path is due; nothing when none waits.
  std::optional<std::uint64_t> NextDue() const;

 private:
  struct Pending {
    Seen seen;
    std::uint64_t due = 0;
    std::uint64_t order = 0;  // when first touched, among equal due times
    std::uint64_t group = 0;  // the names renamed together share one
  };

  const std::uint64_t settle_ms_;
  std::unordered_map<Text, Pending> pending_;
  std::uint64_t touches_ = 0;
};

}  // namespace pallwick::watch

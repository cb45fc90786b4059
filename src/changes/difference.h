#pragma once
// The difference between a snapshot and a fresh walk of its root in the same order, found while both
// stream: the snapshot is read once, front to back, beside the walk. A modification is told as soon as
// it is found; additions and removals are held until the walk's end, when those that share a file ID
// become moves, and then told. Memory: the walk's and the snapshot's current paths, and the additions
// and removals (a moved directory's contents among them, until they are matched under its new path).
//
// No phantom removals: a path the walk could not read (a directory's listing, an entry's facts) keeps
// every entry the snapshot held at and below it: none is told as removed, and the replacement keeps
// them. A listing that broke off after some of its entries were compared leaves the replacement
// incomplete (replacement_complete() is false: it must not be put in place), and its missing entries
// are not told as removed either.

#include <optional>
#include <vector>

#include "changes/change.h"
#include "changes/snapshot_reader.h"
#include "changes/snapshot_writer.h"

namespace pallwick::changes {

// The file ID of the entry the walk reported last, read only when the comparison needs it: an entry
// the snapshot holds at its path with the same facts keeps the snapshot's ID, so that an unchanged
// entry costs no read of its ID; an added or a changed one has its own read.
class PendingIdentity {
 public:
  virtual std::optional<FileIdentity> Read() = 0;

 protected:
  ~PendingIdentity() = default;
};

class Difference {
 public:
  // `replacement`, when given, receives the tree as it is now, with the kept entries, in order; its
  // Begin is the caller's, and so is its End once Finish succeeded.
  Difference(const DirectoryReader& folding, SnapshotReader& before, ChangeSink& changes,
             SnapshotWriter* replacement);

  // Each entry the walk reports, path below the root, each after the one before in the order of
  // ComparePaths (the operations in changes_walk.h make sure of it). With `pending`, its ID is read
  // from there where needed and what `now` holds as its ID is not used.
  Status Walked(SnapshotEntry now, PendingIdentity* pending = nullptr);
  // A path below the root the walk could not read, when the walk raises it.
  void Unreadable(const Text& path);
  // The walk reached its end: what is left of the snapshot is gone, the moves are paired, and the
  // held changes are told. The snapshot must end where it says it does.
  Status Finish();

  bool replacement_complete() const { return replacement_complete_; }

 private:
  Status LoadBefore();
  // Passes every snapshot entry before `now` (all of them when null): each kept or removed.
  Status PassBefore(const SnapshotEntry* now);
  Status PassUnmatched();
  bool Kept(const Text& path);
  Status Tell(ChangeKind kind, const SnapshotEntry& now, const SnapshotEntry& before);
  Status PairAndTell();

  const DirectoryReader& folding_;
  SnapshotReader& before_;
  ChangeSink& changes_;
  SnapshotWriter* replacement_;
  SnapshotEntry next_before_;   // the snapshot's next entry, not yet passed
  bool before_loaded_ = false;  // whether next_before_ holds one
  bool before_ended_ = false;
  bool started_ = false;
  Text last_before_;         // the snapshot's path read last
  Text last_passed_before_;  // the snapshot's path compared last
  Text last_now_;            // the walk's path compared last
  std::vector<Text> unreadable_;  // failed paths the snapshot has not yet passed beyond
  std::vector<Text> broken_off_;  // failed paths below which parts were already compared
  bool replacement_complete_ = true;
  std::vector<SnapshotEntry> removed_, added_;
};

}  // namespace pallwick::changes

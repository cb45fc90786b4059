#pragma once
// The two operations of "what changed since last time" over a Scan walk: writing a snapshot of a
// tree, and comparing a snapshot with its tree as it is now (replacing it with the tree, if asked).
// Both walk as Find would with the settings they are given, in the Sorted order whatever the
// settings say, and raise the walk's Progress and Failure to the client's events as Find does.

#include <optional>

#include "changes/difference.h"
#include "changes/snapshot.h"
#include "component/ports/worker_threads.h"
#include "scan/scan_walk.h"

namespace pallwick::changes {

// The file system's ID of what a walk reported; none where it gives none.
class IdentitySource {
 public:
  virtual std::optional<FileIdentity> IdentityOf(const scan::Entry& entry) = 0;

 protected:
  ~IdentitySource() = default;
};

// The reader's ReadIdentity, one call per entry; an entry it cannot answer for has no ID.
class ReaderIdentities final : public IdentitySource {
 public:
  explicit ReaderIdentities(DirectoryReader& reader) : reader_(reader) {}
  std::optional<FileIdentity> IdentityOf(const scan::Entry& entry) override;

 private:
  DirectoryReader& reader_;
};

// Lets a client's handler end the walk of an operation in progress, as Scan's Cancel ends Find's;
// between operations it does nothing.
class WalkControl {
 public:
  void Cancel() {
    if (walk_) walk_->Cancel();
  }

 private:
  friend class ControlledWalk;
  scan::Walk* walk_ = nullptr;
};

// What a walk needs besides its settings and root, as the Scan object holds them.
struct WalkPorts {
  DirectoryReader& reader;
  WorkerThreads* workers;  // may be null
  scan::Clock& clock;
  scan::Events& events;  // the client's
  IdentitySource& identities;
  WalkControl* control = nullptr;  // may be null
  // What a comparison without a replacement passes over (the snapshot's own file, where it lies in its
  // tree); a replacement passes over its own files and the one it replaces. May be null.
  scan::OwnFiles* passed_over = nullptr;
};

// What the walk joins the names below `root` to: the root and a separator, unless it ends in one or is
// a bare drive.
Text PrefixOf(const Text& root);

// The settings a snapshot's walk runs with: the client's, in the Sorted order, each directory before
// its contents.
scan::Settings SnapshotWalkSettings(scan::Settings settings);

// Walks `header.root` and writes the snapshot into `file`, committed once the walk reached its end and
// the last byte is written. The entries written, or the failure that left the destination as it was:
// the root unreadable, the walk cancelled (18), a write or the commit failing. Failures below the root
// are raised and the snapshot completes without what could not be read.
Outcome<std::int64_t> WriteSnapshot(const WalkPorts& ports, const SnapshotHeader& header, scan::OutputFile& file);

struct ComparisonDone {
  std::int64_t changes = 0;
  // Whether the replacement asked for was put in place; not when a listing broke off midway, whose
  // missing part could not have been kept.
  bool replaced = false;
};

// Compares the snapshot in `snapshot` (`snapshot_name` the path its failures name) with its root as it
// is now, walked with the snapshot's own settings, telling `changes` what differs. With `replacement`,
// the tree as it is now is written there (the snapshot's entries kept where the walk could not read)
// and committed when complete. On failure nothing is replaced and the changes told so far are not the
// result: a refused snapshot (13), the root unreadable, the walk cancelled (18), a write failing.
Outcome<ComparisonDone> CompareWithSnapshot(const WalkPorts& ports, InputFile& snapshot, const Text& snapshot_name,
                                            ChangeSink& changes, scan::OutputFile* replacement);

}  // namespace pallwick::changes

#include "changes/changes_walk.h"

#include <new>

#include "changes/path_order.h"
#include "changes/snapshot_reader.h"
#include "changes/snapshot_writer.h"
#include "component/base/failures.h"

namespace pallwick::changes {

namespace {

constexpr std::int32_t kUserInterrupt = 18;

}  // namespace

// The operation's walk, reachable through the control while it runs.
class ControlledWalk {
 public:
  ControlledWalk(const WalkPorts& ports, const SnapshotHeader& header, scan::Events& events)
      : walk(ports.reader, ports.workers, ports.clock, SnapshotWalkSettings(header.settings), header.root, events),
        control_(ports.control) {
    if (control_) control_->walk_ = &walk;
  }
  ~ControlledWalk() {
    if (control_) control_->walk_ = nullptr;
  }
  ControlledWalk(const ControlledWalk&) = delete;
  ControlledWalk& operator=(const ControlledWalk&) = delete;

  scan::Walk walk;

 private:
  WalkControl* control_;
};

namespace {

// Raises the walk's events to the client, and tells the difference what could not be read below the
// root; the root's own failure ends the walk, which the caller learns from its summary.
class Relay final : public scan::Events {
 public:
  Relay(scan::Events& client, const Text& prefix, Difference* difference)
      : client_(client), prefix_(prefix), difference_(difference) {}
  void OnProgress(const scan::Progress& progress) override { client_.OnProgress(progress); }
  void OnFailure(const scan::Failure& failure) override {
    // A path outside the prefix is the root itself: nothing below it is known.
    if (difference_)
      difference_->Unreadable(failure.path.starts_with(prefix_) ? failure.path.substr(prefix_.size()) : Text());
    client_.OnFailure(failure);
  }

 private:
  scan::Events& client_;
  const Text& prefix_;
  Difference* difference_;
};

// The difference's paths are below the root; a client's are whole, as Find reports them.
class RootedChanges final : public ChangeSink {
 public:
  RootedChanges(ChangeSink& client, const Text& prefix) : client_(client), prefix_(prefix) {}
  Status Add(Change change) override {
    change.path.insert(0, prefix_);
    change.old_path.insert(0, prefix_);
    ++told;
    return client_.Add(std::move(change));
  }
  std::int64_t told = 0;

 private:
  ChangeSink& client_;
  const Text& prefix_;
};

// The walk's entries below the root, each after the one before in the order snapshots are compared
// in. Two names of one directory that the platform takes for one (possible on a Linux file system)
// have no such order: a snapshot holding both would later be refused as damaged, so they fail here.
class InWalkOrder {
 public:
  InWalkOrder(const DirectoryReader& folding, const Text& prefix) : folding_(folding), prefix_(prefix) {}

  // With `identities`, the entry's ID is read; without, it has none yet.
  Outcome<SnapshotEntry> Next(const scan::Entry& entry, IdentitySource* identities) {
    if (!entry.path.starts_with(prefix_) || entry.path.size() == prefix_.size())
      return Failure(failure::kInvalidArgument, entry.path);
    Text path = entry.path.substr(prefix_.size());
    if (!previous_.empty() && ComparePaths(previous_, path, folding_) >= 0)
      return Failure(failure::kInvalidArgument, entry.path);
    previous_ = path;
    return SnapshotEntry{std::move(path), entry.is_directory, entry.size, TicksOf(entry.modified), entry.attributes,
                         identities ? identities->IdentityOf(entry) : std::nullopt};
  }

 private:
  const DirectoryReader& folding_;
  const Text& prefix_;
  Text previous_;
};

// The ID of one entry the walk reported, read from the identity source when the comparison asks.
class EntryIdentity final : public PendingIdentity {
 public:
  EntryIdentity(IdentitySource& identities, const scan::Entry& entry) : identities_(identities), entry_(entry) {}
  std::optional<FileIdentity> Read() override { return identities_.IdentityOf(entry_); }

 private:
  IdentitySource& identities_;
  const scan::Entry& entry_;
};

// Why a walk did not reach its end, if it did not: what stopped it, or else a cancel.
std::optional<ErrorRecord> Unfinished(const scan::Walk& walk, std::u16string_view what_was_cancelled) {
  const scan::Summary& found = walk.Found();
  if (found.finished) return std::nullopt;
  if (found.stopped_by) return *found.stopped_by;
  return ErrorRecord{kUserInterrupt, Text(what_was_cancelled), Text(kErrorSource)};
}

Outcome<std::int64_t> Write(const WalkPorts& ports, const SnapshotHeader& header, scan::OutputFile& file) {
  const Text prefix = PrefixOf(header.root);
  Relay relay(ports.events, prefix, nullptr);
  ControlledWalk controlled(ports, header, relay);
  scan::Walk& walk = controlled.walk;
  walk.PassOver(file);
  SnapshotWriter writer(file);
  if (Status begun = writer.Begin(header); !begun) return begun.error();
  InWalkOrder order(ports.reader, prefix);
  while (std::optional<scan::Entry> entry = walk.Next()) {
    Outcome<SnapshotEntry> now = order.Next(*entry, &ports.identities);
    if (!now) return now.error();
    if (Status added = writer.Add(now.value()); !added) return added.error();
  }
  if (std::optional<ErrorRecord> unfinished = Unfinished(walk, u"The snapshot was cancelled")) return *unfinished;
  if (Status ended = writer.End(); !ended) return ended.error();
  if (Status committed = file.Commit(); !committed) return committed.error();
  return writer.entries();
}

Outcome<ComparisonDone> Compare(const WalkPorts& ports, InputFile& snapshot, const Text& snapshot_name,
                                ChangeSink& client_changes, scan::OutputFile* replacement_file) {
  SnapshotReader before(snapshot, snapshot_name);
  if (Status opened = before.Open(); !opened) return opened.error();
  const SnapshotHeader& header = before.header();
  const Text prefix = PrefixOf(header.root);
  std::optional<SnapshotWriter> replacement;
  if (replacement_file) {
    replacement.emplace(*replacement_file);
    if (Status begun = replacement->Begin(header); !begun) return begun.error();
  }
  RootedChanges changes(client_changes, prefix);
  Difference difference(ports.reader, before, changes, replacement ? &*replacement : nullptr);
  Relay relay(ports.events, prefix, &difference);
  ControlledWalk controlled(ports, header, relay);
  scan::Walk& walk = controlled.walk;
  if (replacement_file)
    walk.PassOver(*replacement_file);
  else if (ports.passed_over)
    walk.PassOver(*ports.passed_over);
  InWalkOrder order(ports.reader, prefix);
  while (std::optional<scan::Entry> entry = walk.Next()) {
    Outcome<SnapshotEntry> now = order.Next(*entry, nullptr);
    if (!now) return now.error();
    EntryIdentity identity(ports.identities, *entry);
    if (Status compared = difference.Walked(std::move(now).value(), &identity); !compared) return compared.error();
  }
  if (std::optional<ErrorRecord> unfinished = Unfinished(walk, u"The comparison was cancelled")) return *unfinished;
  if (Status finished = difference.Finish(); !finished) return finished.error();
  ComparisonDone done{changes.told, false};
  if (!replacement || !difference.replacement_complete()) return done;
  if (Status ended = replacement->End(); !ended) return ended.error();
  if (Status committed = replacement_file->Commit(); !committed) return committed.error();
  done.replaced = true;
  return done;
}

}  // namespace

std::optional<FileIdentity> ReaderIdentities::IdentityOf(const scan::Entry& entry) {
  Outcome<FileIdentity> id = reader_.ReadIdentity(entry.path);
  if (!id) return std::nullopt;
  return id.value();
}

namespace {
bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }
}  // namespace

Text PrefixOf(const Text& root) {
  if (root.empty() || IsSeparator(root.back())) return root;
  if (root.size() == 2 && root[1] == u':') return root;
  return root + u'\\';
}

scan::Settings SnapshotWalkSettings(scan::Settings settings) {
  settings.sorted = true;
  settings.directory_totals = false;
  return settings;
}

Outcome<std::int64_t> WriteSnapshot(const WalkPorts& ports, const SnapshotHeader& header, scan::OutputFile& file) {
  try {
    return Write(ports, header, file);
  } catch (const std::bad_alloc&) {
    return Failure(failure::kOutOfMemory);
  }
}

Outcome<ComparisonDone> CompareWithSnapshot(const WalkPorts& ports, InputFile& snapshot, const Text& snapshot_name,
                                            ChangeSink& changes, scan::OutputFile* replacement) {
  try {
    return Compare(ports, snapshot, snapshot_name, changes, replacement);
  } catch (const std::bad_alloc&) {
    return Failure(failure::kOutOfMemory);
  }
}

}  // namespace pallwick::changes

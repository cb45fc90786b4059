/*
 * Holds the state of a tree as last compared and turns later events into changes against it. Start
 * walks the tree to fill that state and comes before Advance, which takes the notices, checks the
 * root, rescans if needed and then settles the paths whose wait is over. Notices and rescans only
 * feed the waiting paths; Settle alone produces changes, by comparing the held state with fresh
 * listings, and then updates what is held. Changes and failures queue up until the caller takes
 * them. The first fatal failure is kept and ends all further work.
 */
#include "watch/watcher.h"

#include <algorithm>
#include <map>
#include <new>
#include <set>
#include <unordered_set>

#include "changes/difference.h"
#include "changes/path_order.h"
#include "changes/snapshot_reader.h"
#include "component/base/failures.h"
#include "scan/name_patterns.h"
#include "watch/memory_files.h"

namespace pallwick::watch {

namespace {

scan::Settings WalkSettings(const WatchSettings& settings) {
  scan::Settings walk = changes::SnapshotWalkSettings(settings.walk);
  // A depth of 0 lists the root's own entries and enters no subdirectory; -1 sets no limit.
  walk.max_depth = settings.subdirectories ? -1 : 0;
  walk.progress_interval_ms = 0;
  return walk;
}

bool Gone(const ErrorRecord& error) {
  return error.number == failure::kPathNotFound || error.number == failure::kFileNotFound;
}

// Compares under the reader's folding, so that a path spelled as a notice gave it is found when
// the listing spells it differently.
struct PathOrder {
  const DirectoryReader& folding;
  bool operator()(const Text& a, const Text& b) const { return changes::ComparePaths(a, b, folding) < 0; }
};
using PathSet = std::set<Text, PathOrder>;

// Holds the changes back until the comparison has finished, so a comparison that fails halfway
// hands out none of them.
class KeptChanges final : public changes::ChangeSink {
 public:
  Status Add(changes::Change change) override {
    all.push_back(std::move(change));
    return Succeeded();
  }
  std::vector<changes::Change> all;
};

}  // namespace

// Keeps what a walk could not read; no walk of a watcher has a client's handler to raise it to.
class Watcher::Relay final : public scan::Events {
 public:
  void OnProgress(const scan::Progress&) override {}
  void OnFailure(const scan::Failure& failure) override { failures.push_back(failure); }
  std::vector<scan::Failure> failures;
};

// The parameters are moved from, so the later members are built from settings_ and root_ instead.
// This relies on the order in which the class declares its members.
Watcher::Watcher(const WatchPorts& ports, WatchSettings settings, Text root)
    : ports_(ports),
      settings_(std::move(settings)),
      walk_settings_(WalkSettings(settings_)),
      root_(std::move(root)),
      prefix_(changes::PrefixOf(root_)),
      held_(ports.reader),
      settling_(settings_.settle_ms) {}

Status Watcher::Start() {
  try {
    Relay relay;
    BytesOutput out;
    const changes::WalkPorts walk{ports_.reader, nullptr, ports_.clock, relay, ports_.identities};
    Outcome<std::int64_t> written = changes::WriteSnapshot(walk, Header(), out);
    if (!written) return written.error();
    // BytesInput keeps a reference, so the bytes need a variable that lives as long as the reading
    // does.
    const std::string bytes = out.TakeCommitted();
    BytesInput in(bytes);
    changes::SnapshotReader snapshot(in, root_);
    if (Status opened = snapshot.Open(); !opened) return opened.error();
    if (Status loaded = held_.Load(snapshot); !loaded) return loaded.error();
    failures_ = std::move(relay.failures);
    if (settings_.rescan_ms > 0) next_rescan_ = ports_.clock.NowMs() + settings_.rescan_ms;
    return Succeeded();
  } catch (const std::bad_alloc&) {
    return Failure(failure::kOutOfMemory);
  }
}

void Watcher::Stop(scan::Failure failure) {
  // The first failure stays, since later ones may only follow from it.
  if (!stopped_by_) stopped_by_ = std::move(failure);
}

void Watcher::TakeNotices(std::uint64_t now) {
  // The empty path, which is the root itself, is not watched. Without subdirectories "b.txt" is
  // watched and "a\b.txt" is not.
  const auto watched = [&](const Text& path) {
    return !path.empty() && (settings_.subdirectories || path.find(u'\\') == Text::npos);
  };
  // Each path's facts are read once, after the last of its notices.
  std::unordered_set<Text> touched;
  std::vector<std::pair<Text, Text>> renames;
  for (Notice& notice : ports_.notices.Take()) {
    switch (notice.kind) {
      // Only noted here: Advance acts on it once all the notices have been taken, so several
      // overflows cost one rescan.
      case NoticeKind::kOverflow: rescan_asked_ = true; break;
      case NoticeKind::kRootGone: root_check_asked_ = true; break;
      case NoticeKind::kTouched:
        if (!watched(notice.path)) break;
        // An entry that came from an unwatched place, or was not renamed at all, counts as merely
        // touched. The path is copied here before the next line moves it away.
        if (watched(notice.renamed_from)) renames.emplace_back(notice.renamed_from, notice.path);
        touched.insert(std::move(notice.path));
        break;
    }
  }
  for (const Text& path : touched) settling_.Touched(path, SeenAt(ports_.reader, prefix_ + path), now);
  // Renames are joined in the order they arrived, after the plain touches, so each group is
  // complete before anything is asked to settle.
  for (const auto& [from, to] : renames)
    settling_.Renamed(from, to, SeenAt(ports_.reader, prefix_ + from), SeenAt(ports_.reader, prefix_ + to), now);
}

void Watcher::CheckRoot() {
  root_check_asked_ = false;
  Outcome<std::uint32_t> attributes = ports_.reader.ReadAttributes(root_);
  if (!attributes)
    return Stop({root_, Gone(attributes.error()) ? Failure(failure::kPathNotFound, root_) : attributes.error()});
  // Something other than a directory now bears the root's name, which counts as the root being
  // gone.
  if ((attributes.value() & attribute::kDirectory) == 0) Stop({root_, Failure(failure::kPathNotFound, root_)});
}

// What the rescan finds is not yet a change: each entry it names settles as a notice's would.
void Watcher::Rescan(std::uint64_t now) {
  // The request and the timer are reset before the work, so a rescan asked for by notice also puts
  // off the next timed one.
  rescan_asked_ = false;
  if (settings_.rescan_ms > 0) next_rescan_ = now + settings_.rescan_ms;
  // A failed renewal ends the watch only if the root is gone or cannot be read; otherwise the
  // rescan goes on.
  if (!ports_.notices.Renew()) {
    CheckRoot();
    if (!running()) return;
  }
  // The single empty path stands for the whole tree; a list without paths would give a snapshot
  // without entries.
  Outcome<std::string> before = held_.AsSnapshot(Header(), {Text()});
  if (!before) return Stop({root_, before.error()});
  BytesInput in(before.value());
  Relay relay;
  KeptChanges found;
  const changes::WalkPorts walk{ports_.reader, nullptr, ports_.clock, relay, ports_.identities};
  Outcome<changes::ComparisonDone> done = changes::CompareWithSnapshot(walk, in, root_, found, nullptr);
  if (!done) return Stop({root_, done.error()});
  for (scan::Failure& failure : relay.failures) failures_.push_back(std::move(failure));
  for (const changes::Change& change : found.all) {
    // A removed entry gets the same empty facts that SeenAt gives for a missing path, so the check
    // in Advance finds them equal if it is still gone.
    const Seen seen = change.kind == changes::ChangeKind::kRemoved
                          ? Seen{}
                          : Seen{true, change.attributes, change.size, change.modified};
    // Changes carry full paths, while the waiting ones are kept relative to the root.
    settling_.Found(change.path.substr(prefix_.size()), seen, now);
    // A move is recorded as two findings, the old name as missing and the new one with its facts.
    // Settle can see it as a move again when both are compared together.
    if (change.kind == changes::ChangeKind::kMoved) settling_.Found(change.old_path.substr(prefix_.size()), Seen{}, now);
  }
}

void Watcher::Advance() {
  if (!running()) return;
  try {
    // One reading of the clock serves the whole pass, so with a settle time above 0 nothing
    // touched in this pass is due in it.
    const std::uint64_t now = ports_.clock.NowMs();
    TakeNotices(now);
    if (root_check_asked_) CheckRoot();
    if (running() && (rescan_asked_ || (next_rescan_ && now >= *next_rescan_))) Rescan(now);
    if (!running()) return;
    std::vector<Text> settled, directories;
    for (const Settling::Due& due : settling_.DueAt(now)) {
      const Text path = prefix_ + due.path;
      const Seen seen = SeenAt(ports_.reader, path);
      // The facts changed without a notice having recorded it, so the wait starts again from what
      // is there now.
      if (seen != due.seen) {
        settling_.Touched(due.path, seen, now);
      } else if (seen.exists && !seen.is_directory() && !ports_.opens.OpensForReading(path)) {
        settling_.Again(due.path, now);
      } else {
        settled.push_back(due.path);
        if (seen.is_directory()) directories.push_back(due.path);
      }
    }
    // Forgetting comes before Settle, which leaves out whatever still waits below a settled
    // directory. A file settled together with its directory would otherwise be held back.
    for (const Text& path : settled) settling_.Forget(path);
    if (!settled.empty()) Settle(settled, directories);
  } catch (const std::bad_alloc&) {
    // Memory may run out after notices were taken and before they were recorded, so the watch ends
    // rather than go on with gaps.
    Stop({root_, Failure(failure::kOutOfMemory)});
  }
}

// Gathers the present entries from listings of the parents and walks of the settled directories,
// sorts them, compares them with the held state of the same paths and stores them in its place. A
// path that no listing shows counts as removed, unless it is among those kept as held.
void Watcher::Settle(const std::vector<Text>& paths, const std::vector<Text>& directories) {
  const DirectoryReader& folding = ports_.reader;
  std::vector<changes::SnapshotEntry> now;
  // What cannot be compared now stays as held: what could not be read, and what has not settled yet
  // below a settled directory.
  std::vector<Text> unreadable = settling_.WaitingWithin(directories, folding);
  const auto walked = [&](const Text& below, std::int32_t max_depth, const auto& wanted) -> bool {
    scan::Settings settings = walk_settings_;
    settings.max_depth = max_depth;
    Relay relay;
    scan::Walk walk(ports_.reader, nullptr, ports_.clock, settings, below.empty() ? root_ : prefix_ + below, relay);
    while (std::optional<scan::Entry> entry = walk.Next()) {
      Text path = entry->path.substr(prefix_.size());
      if (!wanted(path)) continue;
      now.push_back({std::move(path), entry->is_directory, entry->size, changes::TicksOf(entry->modified),
                     entry->attributes, ports_.identities.IdentityOf(*entry)});
    }
    const std::optional<ErrorRecord>& stopped = walk.Found().stopped_by;
    // A directory that has gone is not a failure: what was held there and is not listed now
    // compares as removed.
    if (stopped && Gone(*stopped)) return true;
    for (scan::Failure& failure : relay.failures) failures_.push_back(std::move(failure));
    if (!stopped) return true;
    // An unreadable root ends the watch, while any other directory keeps its held entries until a
    // later comparison.
    if (below.empty()) Stop({root_, *stopped});
    unreadable.push_back(below);
    return false;
  };

  // Each settled entry as its directory's listing shows it now, with the walk's rules.
  std::map<Text, PathSet> by_parent;
  // Grouping by parent lists each directory once for all its settled entries: "a\x", "a\y" and "b"
  // need one listing of "a" and one of the root.
  for (const Text& path : paths)
    by_parent.try_emplace(Text(changes::ParentOf(path)), PathOrder{folding}).first->second.insert(path);
  for (const auto& [parent, settled] : by_parent) {
    // A parent that is not held is one the walk did not report, so its entries are passed over.
    // When the settings leave directories out of the state, that cannot be told, and the parent is
    // listed anyway.
    const bool watched = parent.empty() || held_.HoldsDirectory(parent) || (walk_settings_.kind & scan::kind::kDirectories) == 0;
    if (!watched) continue;
    // Depth 0 keeps this to the parent's own entries, and the filter drops the siblings that have
    // not settled.
    walked(parent, 0, [&](const Text& path) { return settled.count(path) != 0; });
    if (!running()) return;
  }
  // A settled directory brings what it holds, but for entries that have not settled themselves.
  if (settings_.subdirectories) {
    for (const Text& path : directories) {
      const Seen seen = SeenAt(ports_.reader, prefix_ + path);
      // Without a separator rfind gives npos, and npos + 1 wraps to 0, so the whole path is the
      // name.
      const std::u16string_view name = std::u16string_view(path).substr(path.rfind(u'\\') + 1);
      // The walk below starts at the directory itself, so the rules about entering it are applied
      // here: hidden or system, links, and excluded names.
      const bool entered = seen.is_directory() &&
                           (walk_settings_.include_hidden || (seen.attributes & (attribute::kHidden | attribute::kSystem)) == 0) &&
                           (walk_settings_.follow_links || (seen.attributes & attribute::kReparsePoint) == 0) &&
                           !scan::MatchesAnyPattern(name, walk_settings_.exclude_directories, folding);
      if (entered) walked(path, -1, [&](const Text& below) { return !settling_.Waits(below); });
    }
  }
  std::sort(now.begin(), now.end(), [&](const auto& a, const auto& b) { return changes::ComparePaths(a.path, b.path, folding) < 0; });
  // With "a" and "a\x" both settled, "a\x" comes once from listing "a" and once from walking it.
  // The sort makes such doubles neighbours, which std::unique needs, and puts the entries in the
  // order of the held snapshot.
  now.erase(std::unique(now.begin(), now.end(),
                        [&](const auto& a, const auto& b) { return changes::ComparePaths(a.path, b.path, folding) == 0; }),
            now.end());

  Outcome<std::string> before = held_.AsSnapshot(Header(), paths);
  if (!before) return Stop({root_, before.error()});
  BytesInput in(before.value());
  changes::SnapshotReader held(in, root_);
  KeptChanges found;
  if (Status opened = held.Open(); !opened) return Stop({root_, opened.error()});
  changes::Difference difference(folding, held, found, nullptr);
  // The paths to keep are announced before the entries, so that what is missing below them is not
  // taken for removed.
  for (const Text& path : unreadable) difference.Unreadable(path);
  for (const changes::SnapshotEntry& entry : now)
    if (Status compared = difference.Walked(entry); !compared) return Stop({root_, compared.error()});
  if (Status finished = difference.Finish(); !finished) return Stop({root_, finished.error()});
  // The state changes only after the comparison has succeeded, and keeps the same unreadable paths
  // that the difference was told of, so both agree on what was left out.
  held_.Replace(paths, unreadable, now);
  for (changes::Change& change : found.all) {
    change.path.insert(0, prefix_);
    change.old_path.insert(0, prefix_);
    ready_.push_back(std::move(change));
  }
}

std::optional<std::uint64_t> Watcher::NextDueMs() const {
  if (!running()) return std::nullopt;
  // 0 lies at or before any clock reading, so the caller sees the work as due at once.
  if (rescan_asked_ || root_check_asked_) return 0;
  std::optional<std::uint64_t> next = settling_.NextDue();
  if (next_rescan_ && (!next || *next_rescan_ < *next)) next = next_rescan_;
  return next;
}

std::vector<changes::Change> Watcher::Take(std::size_t most) {
  std::vector<changes::Change> taken;
  while (!ready_.empty() && taken.size() < most) {
    taken.push_back(std::move(ready_.front()));
    ready_.pop_front();
  }
  return taken;
}

// The exchange leaves an empty list behind, so each failure is handed out once.
std::vector<scan::Failure> Watcher::TakeFailures() { return std::exchange(failures_, {}); }

}  // namespace pallwick::watch

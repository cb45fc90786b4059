// One tree action: a Scan walk of the walked side (the source, or for a mirror's purge the
// destination), each reported entry decided against the other side's listing of its directory, the
// changes queued to the workers and reported back in order on the calling thread.

#include "actions/tree_action.h"

#include <new>
#include <utility>

#include "actions/change_queue.h"
#include "actions/counterpart.h"
#include "actions/overwrite_decision.h"
#include "actions/tree_refusals.h"
#include "actions/tries.h"
#include "component/base/failures.h"
#include "scan/scan_descent.h"

namespace pallwick::actions {

namespace {

enum class Operation { kCopy, kMove, kDelete };
enum class Phase { kTransfer, kDelete, kPurge };

constexpr std::size_t kMostInFlight = 16;

// A tree's root as written and what its entries' names are joined to.
struct Side {
  Text root;
  Text prefix;

  explicit Side(Text written = {}) : root(std::move(written)), prefix(scan::PrefixOf(root)) {}
  Text PathOf(const Text& relative) const { return relative.empty() ? root : prefix + relative; }
  Text RelativeOf(const Text& path) const {
    return path.size() <= prefix.size() ? Text() : path.substr(prefix.size());
  }
};

// Relative paths join names with one separator, as the walk's paths do.
bool IsAtOrBelow(const Text& relative, const Text& directory) {
  if (directory.empty() || relative == directory) return true;
  return relative.size() > directory.size() && relative.compare(0, directory.size(), directory) == 0 &&
         relative[directory.size()] == u'\\';
}

Text LastName(const Text& relative) {
  const std::size_t separator = relative.rfind(u'\\');
  return separator == Text::npos ? relative : relative.substr(separator + 1);
}

// A directory on the walk's current path, the root first.
struct Frame {
  Text relative;
  Counterpart other;
  std::uint64_t removals = 0;  // changes planned that take an entry out of it on the walked side
};

bool IsLink(const scan::Entry& entry) { return (entry.attributes & attribute::kReparsePoint) != 0; }

class TreeRun final : private scan::Events {
 public:
  TreeRun(const TreePorts& ports, const TreeSettings& settings, Operation operation)
      : ports_(ports), settings_(settings), operation_(operation), log_(ports.log, ports.log_form),
        tries_(ports.pause, ports.control, settings.retries, settings.retry_wait_ms) {
    queue_.emplace(ports.workers, kMostInFlight);
  }

  TreeCounts Run(const Text& root, const Text& destination) {
    try {
      Body(root, destination);
    } catch (const std::bad_alloc&) {
      OutOfMemory(root);
    }
    queue_.reset();
    if (Status finished = log_.Finish(); !finished) Raise(Text(), finished.error());
    counts_.cancelled = counts_.cancelled || ports_.control.cancelled();
    if (counts_.cancelled || cut_short_) counts_.finished = false;
    return counts_;
  }

 private:
  void Body(const Text& root, const Text& destination) {
    if (operation_ == Operation::kDelete) {
      counts_.finished = WalkPhase(Phase::kDelete, Side(root), Side());
      return;
    }
    const bool copied = WalkPhase(Phase::kTransfer, Side(root), Side(destination));
    counts_.finished = copied;
    // A mirror removes only on complete knowledge of the source: never after a cancel or a walk cut off.
    if (copied && settings_.purge && operation_ == Operation::kCopy && !ports_.control.cancelled() &&
        !NothingThere(destination))
      counts_.finished = WalkPhase(Phase::kPurge, Side(destination), Side(root));
  }

  // A destination that does not exist (a dry run's, or the copy of an empty tree) has nothing to purge.
  bool NothingThere(const Text& destination) {
    Outcome<std::uint32_t> there = ports_.reader.ReadAttributes(destination);
    return !there && (there.error().number == failure::kPathNotFound || there.error().number == failure::kFileNotFound);
  }

  scan::Settings WalkSettings(Phase phase) const {
    scan::Settings walk = settings_.walk;
    walk.progress_interval_ms = 0;  // the action tells its own progress
    // Removal follows the walk out of a directory, and never goes through a link.
    walk.directory_totals = phase != Phase::kTransfer || operation_ == Operation::kMove;
    if (phase != Phase::kTransfer) walk.follow_links = false;
    return walk;
  }

  // True when the walk reached its end and every change it planned was reported.
  bool WalkPhase(Phase phase, Side walked, Side other) {
    phase_ = phase;
    walked_ = std::move(walked);
    other_ = std::move(other);
    scan::Settings settings = WalkSettings(phase);
    directories_after_contents_ = settings.directory_totals;
    scan::Walk walk(ports_.reader, ports_.workers, ports_.clock, std::move(settings), walked_.root,
                    static_cast<scan::Events&>(*this));
    if (ports_.log) walk.PassOver(*ports_.log);
    walk_ = &walk;
    frames_.clear();
    frames_.push_back(Frame{});
    last_progress_ms_ = ports_.clock.NowMs();
    while (std::optional<scan::Entry> entry = walk.Next()) {
      Consider(*entry);
      TellDone(false);
      ProgressWhenDue(entry->parent);
      if (ports_.control.cancelled()) walk.Cancel();
    }
    while (frames_.size() > 1 && !ports_.control.cancelled()) LeaveTop();
    TellDone(true);
    walk_ = nullptr;
    const scan::Summary& found = walk.Found();
    if (found.cancelled) counts_.cancelled = true;
    if (found.stopped_by) cut_short_ = true;
    return found.finished && !found.stopped_by && !cut_short_ && !ports_.control.cancelled();
  }

  // ---- the walk's path ---------------------------------------------------------------------------

  // Brings the frames to the path of `parent_relative`, each directory left done with; the directory
  // `own` (a directory reported after its contents) hands its removals back instead.
  std::uint64_t FollowTo(const Text& parent_relative, const Text* own) {
    std::uint64_t own_removals = 0;
    while (frames_.size() > 1 && !IsAtOrBelow(parent_relative, frames_.back().relative)) {
      if (own && frames_.back().relative == *own) {
        own_removals = frames_.back().removals;
        frames_.pop_back();
        continue;
      }
      LeaveTop();
    }
    while (frames_.back().relative != parent_relative) {
      const Text& top = frames_.back().relative;
      const std::size_t end = parent_relative.find(u'\\', top.empty() ? 0 : top.size() + 1);
      frames_.push_back(Frame{parent_relative.substr(0, end), {}, 0});
    }
    return own_removals;
  }

  // The directory on top is done with: a move, and a delete told to, remove it when it left it empty.
  void LeaveTop() {
    Frame left = std::move(frames_.back());
    frames_.pop_back();
    const bool removes_emptied = (phase_ == Phase::kTransfer && operation_ == Operation::kMove) ||
                                 (phase_ == Phase::kDelete && settings_.remove_empty_directories);
    if (removes_emptied && left.removals > 0)
      RemoveIfEmpty(walked_.PathOf(left.relative), left.removals, std::nullopt);
  }

  // What the other side holds for the frame at `index`, read once.
  Counterpart& Other(std::size_t index) {
    Frame& frame = frames_[index];
    if (frame.other.presence != Presence::kUnknown) return frame.other;
    const Text path = other_.PathOf(frame.relative);
    if (index > 0) {
      const Counterpart& parent = Other(index - 1);
      if (parent.presence != Presence::kPresent) {
        frames_[index].other.presence =
            parent.presence == Presence::kBroken ? Presence::kBroken : Presence::kMissing;
        return frames_[index].other;
      }
      const std::optional<EntryFacts> there =
          FindEntry(ports_.reader, parent, other_.PathOf(frames_[index - 1].relative), LastName(frame.relative));
      if (!there) {
        frames_[index].other.presence = Presence::kMissing;
        return frames_[index].other;
      }
      if ((there->attributes & attribute::kDirectory) == 0) {
        // A file holds the directory's name: a copy fails to make it, a purge decides nothing below.
        frames_[index].other.presence = phase_ == Phase::kPurge ? Presence::kBroken : Presence::kMissing;
        return frames_[index].other;
      }
    }
    Outcome<Counterpart> read = ReadCounterpart(ports_.reader, path);
    Frame& known = frames_[index];
    // A source whose root is gone (a share that dropped) is never taken for one that has nothing.
    if (read && index == 0 && phase_ == Phase::kPurge && read.value().presence == Presence::kMissing)
      read = Failure(failure::kPathNotFound, path);
    if (read) {
      known.other = std::move(read).value();
    } else {
      known.other.presence = Presence::kBroken;
      Raise(path, read.error());
    }
    return known.other;
  }

  // Makes the other side's directory of the frame at `index` and those above it that are missing.
  bool MakeOther(std::size_t index) {
    Counterpart& other = Other(index);
    if (other.presence == Presence::kPresent || other.presence == Presence::kPlanned) return true;
    if (other.presence == Presence::kBroken) return false;
    if (index > 0 && !MakeOther(index - 1)) return false;
    const Text& relative = frames_[index].relative;
    const Text path = other_.PathOf(relative);
    LogRow row{Action::kMakeDirectory, walked_.PathOf(relative), path, std::nullopt, Reason::kMissing};
    if (settings_.what_if) {
      frames_[index].other.presence = Presence::kPlanned;
      Queue(std::move(row), QueuedChange::Counted::kMadeDirectory, 0, nullptr);
      return true;
    }
    if (index == 0) MakeAncestors(path);
    std::uint32_t retried = 0;
    QueuedChange made{std::move(row), QueuedChange::Counted::kMadeDirectory, 0, false,
                      tries_.Make([&] { return ports_.writer.MakeDirectory(path); }, retried), retried, false};
    const bool done = made.result.done();
    frames_[index].other.presence = done ? Presence::kPresent : Presence::kBroken;
    MakeRoom();
    queue_->AddDone(std::move(made));
    return done;
  }

  // The folders above a destination that does not exist yet, each made when missing.
  void MakeAncestors(const Text& path) {
    for (std::size_t at = path.find_first_of(u"\\/", 3); at != Text::npos && at + 1 < path.size();
         at = path.find_first_of(u"\\/", at + 1))
      if (Outcome<std::uint32_t> there = ports_.reader.ReadAttributes(path.substr(0, at)); !there)
        (void)ports_.writer.MakeDirectory(path.substr(0, at));
  }

  // ---- the entries -------------------------------------------------------------------------------

  void Consider(const scan::Entry& entry) {
    const Text relative = walked_.RelativeOf(entry.path);
    const Text parent = walked_.RelativeOf(entry.parent);
    const bool after_contents = entry.is_directory && directories_after_contents_;
    const std::uint64_t own_removals = FollowTo(parent, after_contents ? &relative : nullptr);
    switch (phase_) {
      case Phase::kTransfer:
        return entry.is_directory ? TransferDirectory(entry, relative, own_removals) : TransferFile(entry, relative);
      case Phase::kDelete:
        return entry.is_directory ? RemoveReportedDirectory(entry, own_removals, Action::kRemoveDirectory,
                                                            Reason::kFilter)
                                  : RemoveFile(entry, Action::kDelete, Reason::kFilter);
      case Phase::kPurge:
        return Purge(entry, relative, own_removals);
    }
  }

  void TransferFile(const scan::Entry& entry, const Text& relative) {
    const std::size_t top = frames_.size() - 1;
    const Counterpart& other = Other(top);
    if (other.presence == Presence::kBroken) return;  // raised once, for the directory
    const Text to = other_.PathOf(relative);
    const FileFacts source{entry.size, entry.modified};
    std::optional<EntryFacts> there;
    if (other.presence == Presence::kPresent)
      there = FindEntry(ports_.reader, other, other_.PathOf(frames_[top].relative), entry.name);
    const Action action = operation_ == Operation::kMove ? Action::kMove : Action::kCopy;
    if (there && (there->attributes & attribute::kDirectory)) {
      return Fail(LogRow{action, entry.path, to, source, Reason::kDifferent}, Failure(failure::kPathFileAccessError, to));
    }
    std::optional<FileFacts> existing;
    if (there) existing = FileFacts{there->length, there->modified};
    const OverwriteDecision decision = DecideOverwrite(settings_.overwrite, source, existing);
    LogRow row{action, entry.path, to, source, decision.reason};
    if (!decision.copy) {
      row.action = Action::kSkip;
      return Queue(std::move(row), QueuedChange::Counted::kSkipped, 0, nullptr);
    }
    if (!MakeOther(top)) return;
    const bool read_only = there && (there->attributes & attribute::kReadOnly);
    if (read_only && settings_.overwrite != overwrite::kAlways)
      return Fail(std::move(row), Failure(failure::kPathFileAccessError, to));
    const bool move = operation_ == Operation::kMove;
    if (move) ++frames_[top].removals;
    FileCopyRequest request{entry.path, to, there.has_value(), there.has_value() || move, read_only};
    const double bytes = static_cast<double>(entry.size);
    if (move)
      return Queue(std::move(row), QueuedChange::Counted::kFile, bytes, MoveWork(std::move(request), entry.size));
    Queue(std::move(row), QueuedChange::Counted::kFile, bytes,
          [this, request = std::move(request)](std::uint32_t& retried) {
            return tries_.Make([&] { return ports_.writer.CopyFile(request, Cancelled()); }, retried);
          });
  }

  std::function<bool()> Cancelled() const {
    const TreeControl* control = &ports_.control;
    return [control] { return control->cancelled(); };
  }

  // A rename on one volume; across volumes a flushed copy, then the source removed once the copy has
  // its size. A read-only destination to be cleared is replaced by a copy, which clears it.
  ChangeQueue::Work MoveWork(FileCopyRequest request, std::int64_t size) {
    return [this, request = std::move(request), size](std::uint32_t& retried) {
      if (!request.clear_read_only) {
        ChangeResult renamed = tries_.Make(
            [&] { return ports_.writer.RenameFile(request.source, request.destination, request.replaces); }, retried);
        if (renamed.kind != ChangeResult::Kind::kOtherVolume) return renamed;
      }
      ChangeResult copied = tries_.Make([&] { return ports_.writer.CopyFile(request, Cancelled()); }, retried);
      if (!copied.done()) return copied;
      Outcome<std::int64_t> length = ports_.reader.ReadLength(request.destination);
      if (!length || length.value() != size)
        return ChangeResult{ChangeResult::Kind::kFailed, Failure(failure::kDeviceIoError, request.destination)};
      return tries_.Make([&] { return ports_.writer.RemoveFile(request.source); }, retried);
    };
  }

  void TransferDirectory(const scan::Entry& entry, const Text& relative, std::uint64_t own_removals) {
    frames_.push_back(Frame{relative, {}, own_removals});
    const bool made = MakeOther(frames_.size() - 1);
    if (operation_ != Operation::kMove) return;  // the copy's directory stays the frame of its contents
    frames_.pop_back();
    if (made && !IsLink(entry)) RemoveIfEmpty(entry.path, own_removals, std::nullopt);
  }

  void RemoveFile(const scan::Entry& entry, Action action, Reason reason) {
    ++frames_.back().removals;
    const bool purge = action == Action::kPurge;
    LogRow row{action, purge ? Text() : entry.path, purge ? entry.path : Text(),
               FileFacts{entry.size, entry.modified}, reason};
    Queue(std::move(row), purge ? QueuedChange::Counted::kPurged : QueuedChange::Counted::kFile,
          static_cast<double>(entry.size), [this, path = entry.path](std::uint32_t& retried) {
            return tries_.Make([&] { return ports_.writer.RemoveFile(path); }, retried);
          });
  }

  // A reported directory goes once empty; a link at once, as a link, whatever it leads to.
  void RemoveReportedDirectory(const scan::Entry& entry, std::uint64_t own_removals, Action action, Reason reason) {
    if (IsLink(entry)) return RemoveDirectory(entry.path, action, reason);
    RemoveIfEmpty(entry.path, own_removals, std::pair{action, reason});
  }

  // `removals` were planned inside it: in a dry run they count as gone. A directory reported that is
  // not empty is a skip; one left empty by a move or a delete goes quietly or stays quietly.
  void RemoveIfEmpty(const Text& path, std::uint64_t removals, std::optional<std::pair<Action, Reason>> reported) {
    TellDone(true);
    const Action action = reported ? reported->first : Action::kRemoveDirectory;
    const Reason reason = reported ? reported->second : Reason::kFilter;
    Outcome<std::size_t> entries = CountEntries(ports_.reader, path);
    const bool purge = action == Action::kPurge;
    if (!entries) return Fail(DirectoryRow(action, path, reason), entries.error());
    const std::size_t planned = settings_.what_if ? std::min<std::size_t>(removals, entries.value()) : 0;
    if (entries.value() == planned) return RemoveDirectory(path, action, reason);
    if (reported) Queue(DirectoryRow(Action::kSkip, path, Reason::kFilter, purge), QueuedChange::Counted::kNothing, 0, nullptr);
  }

  void RemoveDirectory(const Text& path, Action action, Reason reason) {
    ++frames_.back().removals;
    Queue(DirectoryRow(action, path, reason), QueuedChange::Counted::kRemovedDirectory, 0, [this, path](std::uint32_t& retried) {
      return tries_.Make([&] { return ports_.writer.RemoveDirectory(path); }, retried);
    });
    TellDone(true);
  }

  // What the destination has and the source does not, unless the source could not be read there.
  void Purge(const scan::Entry& entry, const Text& relative, std::uint64_t own_removals) {
    for (const Text& unread : unreadable_)
      if (IsAtOrBelow(relative, unread)) return;
    const std::size_t top = frames_.size() - 1;
    const Counterpart& source = Other(top);
    if (source.presence == Presence::kBroken || source.presence == Presence::kUnknown) return;
    if (source.presence == Presence::kPresent &&
        FindEntry(ports_.reader, source, other_.PathOf(frames_[top].relative), entry.name))
      return;
    if (entry.is_directory) return RemoveReportedDirectory(entry, own_removals, Action::kPurge, Reason::kExtra);
    RemoveFile(entry, Action::kPurge, Reason::kExtra);
  }

  // ---- results, log, events ----------------------------------------------------------------------

  // A change whose work is `work` (none: complete as it is); a dry run plans it instead.
  void Queue(LogRow row, QueuedChange::Counted counted, double bytes, ChangeQueue::Work work) {
    MakeRoom();
    QueuedChange change{std::move(row), counted, bytes, settings_.what_if, ChangeResult{}, 0, false};
    if (!work || settings_.what_if) return queue_->AddDone(std::move(change));
    change.planned_only = false;
    queue_->AddWork(std::move(change), std::move(work));
  }

  void Fail(LogRow row, ErrorRecord error) {
    QueuedChange failed{std::move(row), QueuedChange::Counted::kNothing, 0, false,
                        ChangeResult{ChangeResult::Kind::kFailed, std::move(error)}, 0, false};
    MakeRoom();
    queue_->AddDone(std::move(failed));
  }

  void MakeRoom() {
    while (!queue_->HasRoom()) Tell(*queue_->TakeOldest(true));
  }

  // A directory's row names it as the source, or for a purge as the destination.
  static LogRow DirectoryRow(Action action, const Text& path, Reason reason, bool purge) {
    return LogRow{action, purge ? Text() : path, purge ? path : Text(), std::nullopt, reason};
  }
  static LogRow DirectoryRow(Action action, const Text& path, Reason reason) {
    return DirectoryRow(action, path, reason, action == Action::kPurge);
  }

  void TellDone(bool wait) {
    while (std::optional<QueuedChange> change = queue_->TakeOldest(wait)) Tell(*change);
  }

  void Tell(const QueuedChange& change) {
    if (change.out_of_memory) throw std::bad_alloc();
    counts_.retries += change.retries;
    RowResult result;
    if (change.planned_only) {
      result.kind = RowResult::Kind::kWould;
    } else if (!change.result.done()) {
      result = RowResult{RowResult::Kind::kFailed, change.result.error};
      log_.Write(change.row, result);
      if (change.result.kind != ChangeResult::Kind::kCancelled)
        Raise(change.row.source.empty() ? change.row.destination : change.row.source, change.result.error);
      return;
    }
    switch (change.counted) {
      case QueuedChange::Counted::kNothing: break;
      case QueuedChange::Counted::kFile:
        ++counts_.files_done;
        counts_.bytes_done += change.bytes;
        break;
      case QueuedChange::Counted::kSkipped: ++counts_.files_skipped; break;
      case QueuedChange::Counted::kMadeDirectory: ++counts_.directories_created; break;
      case QueuedChange::Counted::kRemovedDirectory: ++counts_.directories_removed; break;
      case QueuedChange::Counted::kPurged: ++counts_.files_purged; break;
    }
    log_.Write(change.row, result);
  }

  void Raise(const Text& path, const ErrorRecord& error) {
    ++counts_.failures;
    ports_.events.OnFailure(scan::Failure{path, error});
    if (walk_ && ports_.control.cancelled()) walk_->Cancel();
  }

  void ProgressWhenDue(const Text& directory) {
    const std::int32_t interval = settings_.walk.progress_interval_ms;
    if (interval <= 0) return;
    const std::uint64_t now = ports_.clock.NowMs();
    if (now - last_progress_ms_ < static_cast<std::uint64_t>(interval)) return;
    last_progress_ms_ = now;
    ports_.events.OnProgress(scan::Progress{walk_->Found().directories_found,
                                            static_cast<std::uint64_t>(counts_.files_done), counts_.bytes_done,
                                            directory});
  }

  // The walk's own: nothing of the walk's progress (the action tells its own); each failure raised,
  // and a source directory that could not be read remembered, so that a purge leaves its counterpart.
  void OnProgress(const scan::Progress&) override {}
  void OnFailure(const scan::Failure& failure) override {
    if (phase_ == Phase::kTransfer && settings_.purge) unreadable_.push_back(walked_.RelativeOf(failure.path));
    Raise(failure.path, failure.error);
  }

  // What the action held goes first, so that the failure can be made and raised.
  void OutOfMemory(const Text& root) {
    cut_short_ = true;
    counts_.finished = false;
    std::vector<Frame>().swap(frames_);
    queue_.reset();
    try {
      Raise(root, Failure(failure::kOutOfMemory));
    } catch (const std::bad_alloc&) {
      // Nothing more can be told; the action has ended either way.
    }
  }

  const TreePorts& ports_;
  const TreeSettings& settings_;
  const Operation operation_;
  ActionLog log_;
  const Tries tries_;
  TreeCounts counts_;
  Phase phase_ = Phase::kTransfer;
  Side walked_;
  Side other_;
  scan::Walk* walk_ = nullptr;
  std::vector<Frame> frames_;
  std::vector<Text> unreadable_;  // relative to the root: source directories the copy could not read
  std::uint64_t last_progress_ms_ = 0;
  bool cut_short_ = false;  // out of memory, or the root unreadable
  bool directories_after_contents_ = false;  // the walk reports a directory once its contents are done
  std::optional<ChangeQueue> queue_;  // last: gone first, waiting for the work that uses the rest
};

Outcome<TreeCounts> Run(const TreePorts& ports, const TreeSettings& settings, Operation operation, const Text& root,
                        const Text& destination) {
  try {
    std::optional<ErrorRecord> refused =
        operation == Operation::kDelete
            ? RefusedCleaning(ports.writer, root)
            : RefusedTransfer(ports.writer, ports.reader, root, destination,
                              settings.purge && operation == Operation::kCopy);
    if (refused) return *refused;
  } catch (const std::bad_alloc&) {
    return Failure(failure::kOutOfMemory);
  }
  TreeRun action(ports, settings, operation);
  return action.Run(root, destination);
}

}  // namespace

Outcome<TreeCounts> CopyTree(const TreePorts& ports, const TreeSettings& settings, const Text& root,
                             const Text& destination) {
  return Run(ports, settings, Operation::kCopy, root, destination);
}

Outcome<TreeCounts> MoveTree(const TreePorts& ports, const TreeSettings& settings, const Text& root,
                             const Text& destination) {
  return Run(ports, settings, Operation::kMove, root, destination);
}

Outcome<TreeCounts> DeleteTree(const TreePorts& ports, const TreeSettings& settings, const Text& root) {
  return Run(ports, settings, Operation::kDelete, root, Text());
}

}  // namespace pallwick::actions

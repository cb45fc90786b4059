#pragma once
// A watched tree: the state held of it, the notices coalesced per entry until it settles, rescans of
// the tree against the state held when notices were lost, cannot tell, or on a timer, and each change
// handed out once, in the order the changes became ready. Everything runs on the thread that calls it;
// only the notices may come from elsewhere, through their port.
//
// A change is what the change list's difference finds between the state held of the settled entries
// and those entries as they are now, so that what happened to one entry within the settle time is one
// change: created and written is one addition, created and removed is nothing, renamed twice is one
// move from the first name to the last.

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "changes/change.h"
#include "changes/changes_walk.h"
#include "scan/scan_walk.h"
#include "watch/held_tree.h"
#include "watch/settling.h"
#include "component/ports/tree_notices.h"

namespace pallwick::watch {

struct WatchSettings {
  scan::Settings walk;  // Filter, ExcludeDirectories, IncludeHidden and Kind; the rest as a Find's defaults
  bool subdirectories = true;
  std::uint32_t settle_ms = 1000;
  std::uint32_t rescan_ms = 60000;  // 0: no rescan on a timer
};

// Each setting's check, made when a client assigns it: a clear failure (5), the old value kept.
namespace check {
Status SettleTime(std::int32_t milliseconds);
Status RescanInterval(std::int32_t milliseconds);
}  // namespace check

struct WatchPorts {
  DirectoryReader& reader;
  scan::Clock& clock;
  changes::IdentitySource& identities;
  NoticeSource& notices;
  OpenCheck& opens;
};

class Watcher {
 public:
  Watcher(const WatchPorts& ports, WatchSettings settings, Text root);
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

  // Walks the tree for the state held; the root's failure when it cannot be read.
  Status Start();
  // Takes the notices that arrived, rescans when due, and makes ready what settled.
  void Advance();
  // When Advance has work to do without another notice; nothing when only a notice can bring some.
  std::optional<std::uint64_t> NextDueMs() const;

  // Hands out up to `most` of the changes ready, oldest first; each is handed out once.
  std::vector<changes::Change> Take(std::size_t most = SIZE_MAX);
  std::size_t Pending() const { return ready_.size(); }

  // False once the root went or could not be read: stopped_by() then says why.
  bool running() const { return !stopped_by_; }
  const std::optional<scan::Failure>& stopped_by() const { return stopped_by_; }
  // What could not be read below the root since the last call.
  std::vector<scan::Failure> TakeFailures();

 private:
  class Relay;
  changes::SnapshotHeader Header() const { return {root_, walk_settings_}; }
  void TakeNotices(std::uint64_t now);
  void Rescan(std::uint64_t now);
  void CheckRoot();
  // Compares the state held of `paths` with what they are now, and makes the difference ready;
  // `directories` are those of them that are directories now.
  void Settle(const std::vector<Text>& paths, const std::vector<Text>& directories);
  void Stop(scan::Failure failure);

  const WatchPorts ports_;
  const WatchSettings settings_;
  const scan::Settings walk_settings_;
  const Text root_;
  const Text prefix_;
  HeldTree held_;
  Settling settling_;
  std::deque<changes::Change> ready_;
  std::vector<scan::Failure> failures_;
  std::optional<scan::Failure> stopped_by_;
  bool rescan_asked_ = false;
  bool root_check_asked_ = false;
  std::optional<std::uint64_t> next_rescan_;
};

}  // namespace pallwick::watch

#pragma once
// One walk of a Scan object's results, from its start to its end or its release: what it finds goes
// into the results, its failures into the object's error properties and its events to the object's
// sinks, all on the calling thread.

#include <memory>
#include <optional>

#include "platform/win32/tick_clock.h"
#include "scan/scan_walk.h"

namespace pallwick::automation {

class ScanObject;
class ScanResultsObject;

class ScanRun final : private scan::Events {
 public:
  // Starts the walk of `results`' root with its settings, over the thread's reader and read-ahead pool.
  // `results` forgets what an earlier run found.
  explicit ScanRun(ScanResultsObject& results);
  ~ScanRun();
  ScanRun(const ScanRun&) = delete;
  ScanRun& operator=(const ScanRun&) = delete;

  scan::Walk& walk() { return *walk_; }
  // The walk's next entry, its findings so far copied into the results.
  std::optional<scan::Entry> Next();
  void Cancel() { walk_->Cancel(); }

 private:
  void OnProgress(const scan::Progress& progress) override;
  void OnFailure(const scan::Failure& failure) override;

  ScanResultsObject& results_;
  ScanObject& scan_;
  win32::TickClock clock_;
  std::unique_ptr<scan::Walk> walk_;
};

}  // namespace pallwick::automation

#pragma once
// What a tree action works through: the reader it walks with, the writer it changes with, the pool
// its changes run on, and the client's events and cancel, all given by its caller.

#include <atomic>
#include <cstdint>

#include "component/ports/directory_reader.h"
#include "component/ports/tree_writer.h"
#include "component/ports/worker_threads.h"
#include "scan/csv_text.h"
#include "scan/scan_walk.h"

namespace pallwick::actions {

// The wait between two tries of a file in use; called on the workers, several at once.
class Pause {
 public:
  virtual void Wait(std::uint32_t milliseconds) = 0;

 protected:
  ~Pause() = default;
};

// How a client's Cancel reaches an action under way, from any handler or between its steps; the
// changes running on workers read it too.
class TreeControl {
 public:
  void Cancel() { cancelled_.store(true); }
  bool cancelled() const { return cancelled_.load(); }

 private:
  std::atomic<bool> cancelled_ = false;
};

struct TreePorts {
  DirectoryReader& reader;
  TreeWriter& writer;
  WorkerThreads* workers;  // null: every change is made on the calling thread
  scan::Clock& clock;
  Pause& pause;
  scan::Events& events;  // Progress with the files and bytes done; each failure
  TreeControl& control;
  scan::OutputFile* log = nullptr;  // where every decision is written; null: nowhere
  scan::TextFields log_form = scan::TextFields::kGuarded;
};

// What an action did (or, with WhatIf, would have done).
struct TreeCounts {
  double files_done = 0;
  double bytes_done = 0;
  double files_skipped = 0;
  double directories_created = 0;
  double directories_removed = 0;
  double files_purged = 0;
  std::uint64_t failures = 0;
  std::uint64_t retries = 0;  // tries after the first of files in use
  bool cancelled = false;
  bool finished = false;  // everything decided and done, not cancelled nor cut short
};

}  // namespace pallwick::actions

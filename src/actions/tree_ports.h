#pragma once
// What a tree action works through: the reader it walks with, the writer it changes with, the pool
// its changes run on, and the client's events and cancel, all given by its caller.

#include <cstdint>

#include "component/ports/directory_reader.h"
#include "component/ports/tree_writer.h"
#include "component/ports/worker_threads.h"
#include "scan/csv_text.h"
#include "actions/tree_control.h"
#include "actions/tree_counts.h"
#include "scan/scan_walk.h"

namespace pallwick::actions {

// The wait between two tries of a file in use; called on the workers, several at once.
class Pause {
 public:
  virtual void Wait(std::uint32_t milliseconds) = 0;

 protected:
  ~Pause() = default;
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

}  // namespace pallwick::actions

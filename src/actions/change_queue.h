#pragma once
// The changes of a tree action, several at a time on the worker pool, each reported on the calling
// thread in the order it was planned, so that a dry run and the real one tell the same rows in the
// same order. What is in flight is bounded.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "actions/action_log.h"
#include "component/ports/tree_writer.h"
#include "component/ports/worker_threads.h"

namespace pallwick::actions {

// One decision on its way to the results and the log.
struct QueuedChange {
  enum class Counted { kNothing, kFile, kSkipped, kMadeDirectory, kRemovedDirectory, kPurged };
  LogRow row;
  Counted counted = Counted::kNothing;
  double bytes = 0;          // of a file done
  bool planned_only = false;  // a dry run's: nothing is made
  ChangeResult result;        // of the work; done when there is none
  std::uint32_t retries = 0;
  bool out_of_memory = false;  // the work ran out of memory: the action ends
};

class ChangeQueue {
 public:
  // Runs on a worker, or on the calling thread; may throw (memory), which becomes the change's failure.
  using Work = std::function<ChangeResult(std::uint32_t& retries)>;

  ChangeQueue(WorkerThreads* workers, std::size_t most_in_flight);
  // Waits for every change handed to a worker, reporting nothing more.
  ~ChangeQueue();
  ChangeQueue(const ChangeQueue&) = delete;
  ChangeQueue& operator=(const ChangeQueue&) = delete;

  // Whether another change may be added without waiting.
  bool HasRoom() const;
  // A change complete already (a skip, a plan, a directory made on the calling thread).
  void AddDone(QueuedChange change);
  // A change whose work runs on a worker when one can be had, else here and now.
  void AddWork(QueuedChange change, Work work);
  // The oldest change once it is complete; with `wait`, waits for it. Nothing when none is queued
  // (or, without `wait`, the oldest is still running).
  std::optional<QueuedChange> TakeOldest(bool wait);
  bool empty() const { return slots_.empty(); }

 private:
  struct Shared;
  struct Slot;
  struct Turn;

  WorkerThreads* workers_;
  std::size_t most_in_flight_;
  std::shared_ptr<Shared> shared_;
  std::deque<std::shared_ptr<Slot>> slots_;
};

}  // namespace pallwick::actions

#include "actions/change_queue.h"

#include <new>
#include <utility>

#include "component/base/failures.h"

namespace pallwick::actions {

struct ChangeQueue::Shared {
  std::unique_ptr<Monitor> monitor;
};

// `done` and `let_go` are read and written under the monitor's lock once the work is handed over.
struct ChangeQueue::Slot {
  QueuedChange change;
  Work work;
  bool done = false;
  bool let_go = false;  // the pool gave the work up unrun: the calling thread runs it

  // Nothing escapes: what the work throws is its change's failure.
  void Run() noexcept {
    try {
      change.result = work(change.retries);
    } catch (const std::bad_alloc&) {
      change.out_of_memory = true;
      change.result = ChangeResult{ChangeResult::Kind::kFailed, ErrorRecord{failure::kOutOfMemory, {}, {}}};
    } catch (...) {
      change.result = ChangeResult{ChangeResult::Kind::kFailed, ErrorRecord{failure::kDeviceIoError, {}, {}}};
    }
  }
};

// The work as handed to the pool: if it is destroyed unrun, its slot says so, and the calling thread
// runs it itself. It takes the lock only when the calling thread does not hold it.
struct ChangeQueue::Turn {
  Turn(std::shared_ptr<Shared> shared, std::shared_ptr<Slot> slot) : shared(std::move(shared)), slot(std::move(slot)) {}
  ~Turn() {
    if (started) return;
    MonitorLock held = shared->monitor->Lock();
    slot->let_go = true;
    shared->monitor->WakeAll();
  }
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;
  void Take() noexcept {
    started = true;
    slot->Run();
    MonitorLock held = shared->monitor->Lock();
    slot->done = true;
    shared->monitor->WakeAll();
  }

  const std::shared_ptr<Shared> shared;
  const std::shared_ptr<Slot> slot;
  bool started = false;
};

ChangeQueue::ChangeQueue(WorkerThreads* workers, std::size_t most_in_flight)
    : workers_(workers), most_in_flight_(most_in_flight), shared_(std::make_shared<Shared>()) {
  if (workers_) shared_->monitor = workers_->NewMonitor();
}

ChangeQueue::~ChangeQueue() {
  if (!shared_->monitor) return;
  MonitorLock held = shared_->monitor->Lock();
  for (const std::shared_ptr<Slot>& slot : slots_)
    while (!slot->done && !slot->let_go) shared_->monitor->Wait(held);
}

bool ChangeQueue::HasRoom() const { return slots_.size() < most_in_flight_; }

void ChangeQueue::AddDone(QueuedChange change) {
  auto slot = std::make_shared<Slot>();
  slot->change = std::move(change);
  slot->done = true;
  slots_.push_back(std::move(slot));
}

void ChangeQueue::AddWork(QueuedChange change, Work work) {
  auto slot = std::make_shared<Slot>();
  slot->change = std::move(change);
  slot->work = std::move(work);
  slots_.push_back(slot);
  if (workers_) {
    auto turn = std::make_shared<Turn>(shared_, slot);
    if (workers_->Run([turn = std::move(turn)] { turn->Take(); })) return;
    // No worker could be had: the turn went with the call, and nothing else holds the slot.
  }
  slot->Run();
  slot->done = true;
}

std::optional<QueuedChange> ChangeQueue::TakeOldest(bool wait) {
  if (slots_.empty()) return std::nullopt;
  std::shared_ptr<Slot> oldest = slots_.front();
  bool run_here = false;
  if (shared_->monitor) {
    MonitorLock held = shared_->monitor->Lock();
    while (!oldest->done && !oldest->let_go) {
      if (!wait) return std::nullopt;
      shared_->monitor->Wait(held);
    }
    run_here = !oldest->done;
    if (run_here) oldest->let_go = false;
  }
  if (run_here) {
    oldest->Run();
    oldest->done = true;
  }
  slots_.pop_front();
  return std::move(oldest->change);
}

}  // namespace pallwick::actions

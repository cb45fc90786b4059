#pragma once
// The port to the threads a listing may read on: a pool that runs work on one of its threads, and
// the lock and wake-up that work shares with the calling thread. The core starts no thread itself and
// takes its synchronisation from here, since not every runtime it is built with has the standard's.

#include <functional>
#include <memory>

namespace pallwick {

// A lock with one condition: what a state shared between the calling thread and workers needs.
class Monitor {
 public:
  virtual ~Monitor() = default;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  // Releases the lock, sleeps until a WakeAll (or spuriously), and takes the lock again.
  virtual void Wait() = 0;
  virtual void WakeAll() = 0;
};

class Locked {
 public:
  explicit Locked(Monitor& monitor) : monitor_(monitor) { monitor_.Lock(); }
  ~Locked() { monitor_.Unlock(); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  Monitor& monitor_;
};

class WorkerThreads {
 public:
  // Runs `work` once on a worker thread, soon. False when no worker can be had.
  virtual bool Run(std::function<void()> work) = 0;
  virtual std::unique_ptr<Monitor> NewMonitor() = 0;

 protected:
  // Never deleted through the port, so that a pool can live in static storage without a destructor.
  ~WorkerThreads() = default;
};

}  // namespace pallwick

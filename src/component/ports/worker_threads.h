#pragma once
// The port to the threads a listing may read on: a pool that runs work on one of its threads, the
// lock and wake-up that work shares with the calling thread, and the clock its pace is measured by.
// The core starts no thread itself and takes its synchronisation and its time from here, since not
// every runtime it is built with has the standard's.

#include <functional>
#include <memory>

#include "component/ports/steady_clock.h"

namespace pallwick {

class Monitor;

// The hold of a monitor's lock, from Monitor::Lock until it goes.
class MonitorLock {
 public:
  ~MonitorLock();
  MonitorLock(const MonitorLock&) = delete;
  MonitorLock& operator=(const MonitorLock&) = delete;

 private:
  friend class Monitor;
  friend class MonitorUnlock;
  explicit MonitorLock(Monitor& monitor);

  Monitor& monitor_;
};

// Lets go of a held lock for as long as it lives and takes it again when it goes, however its scope
// is left, so the hold it was made from holds again.
class MonitorUnlock {
 public:
  explicit MonitorUnlock(MonitorLock& held);
  ~MonitorUnlock();
  MonitorUnlock(const MonitorUnlock&) = delete;
  MonitorUnlock& operator=(const MonitorUnlock&) = delete;

 private:
  Monitor& monitor_;
};

// A lock with one condition: what a state shared between the calling thread and workers needs.
class Monitor {
 public:
  virtual ~Monitor() = default;
  [[nodiscard]] MonitorLock Lock() { return MonitorLock(*this); }
  // Lets go of the hold of this monitor's lock, sleeps until a WakeAll (or spuriously), and takes
  // the lock again.
  void Wait([[maybe_unused]] MonitorLock& held) { Sleep(); }
  virtual void WakeAll() = 0;

 protected:
  // None of these fails or throws: a guard's destructor calls them.
  virtual void Acquire() = 0;
  virtual void Release() = 0;
  virtual void Sleep() = 0;  // lock held: lets go of it while asleep

 private:
  friend class MonitorLock;
  friend class MonitorUnlock;
};

inline MonitorLock::MonitorLock(Monitor& monitor) : monitor_(monitor) { monitor_.Acquire(); }
inline MonitorLock::~MonitorLock() { monitor_.Release(); }
inline MonitorUnlock::MonitorUnlock(MonitorLock& held) : monitor_(held.monitor_) { monitor_.Release(); }
inline MonitorUnlock::~MonitorUnlock() { monitor_.Acquire(); }

class WorkerThreads {
 public:
  // Runs `work` once on a worker thread, soon. False when no worker can be had. Called only by the
  // thread whose call the work serves, never by work itself, so that a pool may take what that
  // thread acts as (its impersonation token, its file-system redirection) here and give it to the
  // work for as long as it runs. A worker that cannot take that on lets the work go unrun: it is
  // destroyed without running, so what it holds says so as it goes.
  virtual bool Run(std::function<void()> work) = 0;
  virtual std::unique_ptr<Monitor> NewMonitor() = 0;
  // Read on the calling thread only.
  virtual SteadyClock& Clock() = 0;

 protected:
  // Never deleted through the port, so that a pool can live in static storage without a destructor.
  ~WorkerThreads() = default;
};

}  // namespace pallwick

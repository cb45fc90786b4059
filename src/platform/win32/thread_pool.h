#pragma once
// The worker threads of the platform's thread pool: one private pool of a few threads, opened when
// work first arrives. Each work runs as the thread that handed it over: with its impersonation token
// (or none) and its WOW64 file-system redirection. Each keeps the library it comes from loaded until
// it has returned, so that nothing closing or unloading needs to wait for it, and the pool needs no
// destructor: a DLL may keep one for the whole process. Its clock is the performance counter.

#include <windows.h>

#include <functional>
#include <memory>

#include "component/ports/worker_threads.h"
#include "platform/win32/performance_clock.h"

namespace pallwick::win32 {

class ThreadPool final : public WorkerThreads {
 public:
  static constexpr DWORD kMaxThreads = 8;

  // False, and nothing runs, when no worker can be had or the calling thread's token or redirection
  // state cannot be learnt: the caller then does the work itself, as itself. A work whose worker
  // cannot take them on is let go unrun.
  bool Run(std::function<void()> work) override;
  std::unique_ptr<Monitor> NewMonitor() override;
  SteadyClock& Clock() override { return clock_; }
  // Closes the pool without waiting for anything, so it may be called under the loader lock: the
  // work handed over still runs, the pool's threads end on their own once it has, and the next Run
  // opens a new pool.
  void Close();

 private:
  struct Work;
  static void CALLBACK RunWork(PTP_CALLBACK_INSTANCE instance, void* context);
  bool Open();  // under lock_

  PerformanceClock clock_;
  SRWLOCK lock_ = SRWLOCK_INIT;  // guards the pool and its environment
  PTP_POOL pool_ = nullptr;
  TP_CALLBACK_ENVIRON environment_{};
};

}  // namespace pallwick::win32

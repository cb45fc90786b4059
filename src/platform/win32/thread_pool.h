#pragma once
// The worker threads of the platform's thread pool: one private pool of a few threads, opened when
// work first arrives and closed by Close, which waits for every callback handed to it. It needs no
// destructor, so a DLL may keep one for the whole process and close it when it unloads.

#include <windows.h>

#include <functional>
#include <memory>

#include "component/worker_threads.h"

namespace pallwick::win32 {

class ThreadPool final : public WorkerThreads {
 public:
  static constexpr DWORD kMaxThreads = 8;

  bool Run(std::function<void()> work) override;
  std::unique_ptr<Monitor> NewMonitor() override;
  // Waits for the callbacks handed over so far and closes the pool; the next Run opens a new one.
  void Close();

 private:
  bool Open();  // under lock_

  SRWLOCK lock_ = SRWLOCK_INIT;  // guards what follows
  PTP_POOL pool_ = nullptr;
  PTP_CLEANUP_GROUP group_ = nullptr;
  TP_CALLBACK_ENVIRON environment_{};
};

}  // namespace pallwick::win32

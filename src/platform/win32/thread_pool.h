#pragma once
// The worker threads of the platform's thread pool: one private pool of a few threads, opened when
// work first arrives and closed by Close, which waits for every callback handed to it. It needs no
// destructor, so a DLL may keep one for the whole process and close it when it unloads.

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "component/ports/worker_threads.h"

namespace pallwick::win32 {

class ThreadPool final : public WorkerThreads {
 public:
  static constexpr DWORD kMaxThreads = 8;

  bool Run(std::function<void()> work) override;
  std::unique_ptr<Monitor> NewMonitor() override;
  // Waits for the callbacks handed over so far and closes the pool; the next Run opens a new one.
  // With `await_threads` it also waits, a few seconds at most, for the pool's threads to end, so that
  // their stacks are given back before it returns. Never under the loader lock: an ending thread
  // waits for that lock.
  void Close(bool await_threads);

 private:
  struct Work;
  struct PoolThread {
    DWORD id;
    HANDLE handle;  // to wait for its end
  };
  static void CALLBACK RunWork(PTP_CALLBACK_INSTANCE, void* context);
  bool Open();  // under lock_
  void NoteThread();

  SRWLOCK lock_ = SRWLOCK_INIT;  // guards the pool and its environment
  PTP_POOL pool_ = nullptr;
  PTP_CLEANUP_GROUP group_ = nullptr;
  TP_CALLBACK_ENVIRON environment_{};
  SRWLOCK threads_lock_ = SRWLOCK_INIT;  // guards threads_
  std::vector<PoolThread>* threads_ = nullptr;  // each thread that ran work; plain, as the rest
};

}  // namespace pallwick::win32

#include "platform/win32/thread_pool.h"

#include "platform/win32/raii.h"

#include <new>
#include <utility>

namespace pallwick::win32 {

namespace {

// A slim lock and a condition variable: no handle, nothing to free.
class SlimMonitor final : public Monitor {
 public:
  void WakeAll() override { WakeAllConditionVariable(&wake_); }

 private:
  void Acquire() override { AcquireSRWLockExclusive(&lock_); }
  void Release() override { ReleaseSRWLockExclusive(&lock_); }
  void Sleep() override { SleepConditionVariableSRW(&wake_, &lock_, INFINITE, 0); }

  SRWLOCK lock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE wake_ = CONDITION_VARIABLE_INIT;
};

constexpr DWORD kThreadEndWaitMs = 5000;

}  // namespace

struct ThreadPool::Work {
  ThreadPool* pool;
  std::function<void()> run;
};

void CALLBACK ThreadPool::RunWork(PTP_CALLBACK_INSTANCE, void* context) {
  std::unique_ptr<Work> work(static_cast<Work*>(context));
  work->pool->NoteThread();
  work->run();
}

// Known by identifier, read from the thread's own block: asking the platform for the identifier
// behind a handle of a thread that has ended can wait for ever under Wine's 32-bit layer.
void ThreadPool::NoteThread() {
  const DWORD self = GetCurrentThreadId();
  {
    Locked hold(threads_lock_);
    if (!threads_) threads_ = new (std::nothrow) std::vector<PoolThread>();
    if (!threads_) return;
    for (const PoolThread& known : *threads_)
      if (known.id == self) return;
  }
  HANDLE thread = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread, SYNCHRONIZE, FALSE, 0))
    return;
  Locked hold(threads_lock_);
  if (threads_) {
    threads_->push_back({self, thread});
    return;
  }
  CloseHandle(thread);  // the pool was closed meanwhile
}

bool ThreadPool::Open() {
  if (pool_) return true;
  PTP_POOL pool = CreateThreadpool(nullptr);
  if (!pool) return false;
  PTP_CLEANUP_GROUP group = CreateThreadpoolCleanupGroup();
  if (!group) {
    CloseThreadpool(pool);
    return false;
  }
  SetThreadpoolThreadMaximum(pool, kMaxThreads);
  InitializeThreadpoolEnvironment(&environment_);
  SetThreadpoolCallbackPool(&environment_, pool);
  SetThreadpoolCallbackCleanupGroup(&environment_, group, nullptr);
  pool_ = pool;
  group_ = group;
  return true;
}

bool ThreadPool::Run(std::function<void()> work) {
  Locked hold(lock_);
  if (!Open()) return false;
  auto* context = new (std::nothrow) Work{this, std::move(work)};
  if (!context) return false;
  if (!TrySubmitThreadpoolCallback(RunWork, context, &environment_)) {
    delete context;
    return false;
  }
  return true;
}

std::unique_ptr<Monitor> ThreadPool::NewMonitor() { return std::make_unique<SlimMonitor>(); }

void ThreadPool::Close(bool await_threads) {
  {
    Locked hold(lock_);
    if (!pool_) return;
    CloseThreadpoolCleanupGroupMembers(group_, FALSE, nullptr);
    CloseThreadpoolCleanupGroup(group_);
    CloseThreadpool(pool_);
    DestroyThreadpoolEnvironment(&environment_);
    pool_ = nullptr;
    group_ = nullptr;
  }
  std::vector<PoolThread>* threads;
  {
    Locked hold(threads_lock_);
    threads = std::exchange(threads_, nullptr);
  }
  if (!threads) return;
  // A closed pool's threads end once idle; the platform gives no call that waits for them.
  const ULONGLONG deadline = GetTickCount64() + kThreadEndWaitMs;
  for (const PoolThread& thread : *threads) {
    const ULONGLONG now = GetTickCount64();
    if (await_threads && now < deadline) WaitForSingleObject(thread.handle, static_cast<DWORD>(deadline - now));
    CloseHandle(thread.handle);
  }
  delete threads;
}

}  // namespace pallwick::win32

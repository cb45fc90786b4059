#include "platform/win32/thread_pool.h"

#include <new>
#include <utility>

namespace pallwick::win32 {

namespace {

// A slim lock and a condition variable: no handle, nothing to free.
class SlimMonitor final : public Monitor {
 public:
  void Lock() override { AcquireSRWLockExclusive(&lock_); }
  void Unlock() override { ReleaseSRWLockExclusive(&lock_); }
  void Wait() override { SleepConditionVariableSRW(&wake_, &lock_, INFINITE, 0); }
  void WakeAll() override { WakeAllConditionVariable(&wake_); }

 private:
  SRWLOCK lock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE wake_ = CONDITION_VARIABLE_INIT;
};

void CALLBACK RunWork(PTP_CALLBACK_INSTANCE, void* context) {
  std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(context));
  (*work)();
}

class Exclusive {
 public:
  explicit Exclusive(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
  ~Exclusive() { ReleaseSRWLockExclusive(&lock_); }
  Exclusive(const Exclusive&) = delete;
  Exclusive& operator=(const Exclusive&) = delete;

 private:
  SRWLOCK& lock_;
};

}  // namespace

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
  Exclusive hold(lock_);
  if (!Open()) return false;
  auto* context = new (std::nothrow) std::function<void()>(std::move(work));
  if (!context) return false;
  if (!TrySubmitThreadpoolCallback(RunWork, context, &environment_)) {
    delete context;
    return false;
  }
  return true;
}

std::unique_ptr<Monitor> ThreadPool::NewMonitor() { return std::make_unique<SlimMonitor>(); }

void ThreadPool::Close() {
  Exclusive hold(lock_);
  if (!pool_) return;
  CloseThreadpoolCleanupGroupMembers(group_, FALSE, nullptr);
  CloseThreadpoolCleanupGroup(group_);
  CloseThreadpool(pool_);
  DestroyThreadpoolEnvironment(&environment_);
  pool_ = nullptr;
  group_ = nullptr;
}

}  // namespace pallwick::win32

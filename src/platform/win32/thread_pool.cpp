#include "platform/win32/thread_pool.h"

#include "platform/win32/caller_context.h"
#include "platform/win32/raii.h"

#include <new>
#include <optional>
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

// A reference to a loaded library, given back with FreeLibrary.
struct LibraryReference {
  using Type = HMODULE;
  static Type Empty() { return nullptr; }
  static bool Holds(Type module) { return module != nullptr; }
  static void Free(Type module) { FreeLibrary(module); }
};

// A reference of its own to the library this code is in, taken while the library is surely loaded:
// by a thread running its code.
Owner<LibraryReference> ReferenceThisLibrary(const void* code) {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, static_cast<LPCWSTR>(code), &module);
  return Owner<LibraryReference>(module);
}

}  // namespace

struct ThreadPool::Work {
  CallerContext caller;
  Owner<LibraryReference> library;
  std::function<void()> run;
};

void CALLBACK ThreadPool::RunWork(PTP_CALLBACK_INSTANCE instance, void* context) {
  std::unique_ptr<Work> work(static_cast<Work*>(context));
  // The pool gives the reference back once this function has returned, so an unload the host asked
  // for meanwhile waits for that and never unmaps code still running here.
  FreeLibraryWhenCallbackReturns(instance, work->library.release());
  const CallerContext::Acting as_caller(work->caller);
  if (!as_caller.acts()) return;
  try {
    work->run();
  } catch (...) {
    // The work answers its own failures; nothing may unwind into the platform's pool.
  }
}

bool ThreadPool::Open() {
  if (pool_) return true;
  PTP_POOL pool = CreateThreadpool(nullptr);
  if (!pool) return false;
  SetThreadpoolThreadMaximum(pool, kMaxThreads);
  InitializeThreadpoolEnvironment(&environment_);
  SetThreadpoolCallbackPool(&environment_, pool);
  pool_ = pool;
  return true;
}

bool ThreadPool::Run(std::function<void()> work) {
  std::optional<CallerContext> caller = CallerContext::OfThisThread();
  if (!caller) return false;
  Owner<LibraryReference> library = ReferenceThisLibrary(reinterpret_cast<const void*>(&RunWork));
  if (!library) return false;
  std::unique_ptr<Work> context(new (std::nothrow) Work{std::move(*caller), std::move(library), std::move(work)});
  if (!context) return false;
  Locked hold(lock_);
  if (!Open() || !TrySubmitThreadpoolCallback(RunWork, context.get(), &environment_)) return false;
  context.release();
  return true;
}

std::unique_ptr<Monitor> ThreadPool::NewMonitor() { return std::make_unique<SlimMonitor>(); }

void ThreadPool::Close() {
  Locked hold(lock_);
  if (!pool_) return;
  // Released once the callbacks handed to it have returned.
  CloseThreadpool(pool_);
  DestroyThreadpoolEnvironment(&environment_);
  pool_ = nullptr;
}

}  // namespace pallwick::win32

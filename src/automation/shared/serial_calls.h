#pragma once
// Calls that run one at a time, whatever the host does. A host that breaks the apartment rule may
// call an object from several threads at once; each call of our objects then runs whole before the
// next begins, as the calls of a single-threaded apartment do. The lock is one its holder may take
// again: a call may reach client code (an event sink, a client's collection) that calls back in on
// the same thread.

#include <windows.h>

#include <atomic>

#include "com/com_object.h"

namespace pallwick::automation {

// A slim lock with an owner: it needs no handle, allocates nothing and has nothing to free, so a lock
// per object costs three words. The owner is written only by the thread that holds the lock, so a
// thread reads its own identifier there exactly while it holds it.
class ReentrantLock {
 public:
  ReentrantLock() = default;
  ReentrantLock(const ReentrantLock&) = delete;
  ReentrantLock& operator=(const ReentrantLock&) = delete;

  // Holds the lock for its scope.
  class Held {
   public:
    explicit Held(ReentrantLock& lock) : lock_(lock) { lock_.Enter(); }
    ~Held() { lock_.Leave(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

   private:
    ReentrantLock& lock_;
  };

 private:
  void Enter() {
    const DWORD self = GetCurrentThreadId();
    if (owner_.load(std::memory_order_relaxed) == self) {
      ++depth_;
      return;
    }
    AcquireSRWLockExclusive(&lock_);
    owner_.store(self, std::memory_order_relaxed);
    depth_ = 1;
  }
  void Leave() {
    if (--depth_ > 0) return;
    owner_.store(0, std::memory_order_relaxed);
    ReleaseSRWLockExclusive(&lock_);
  }

  SRWLOCK lock_ = SRWLOCK_INIT;
  std::atomic<DWORD> owner_{0};
  unsigned long depth_ = 0;  // the owner's entries; only the owner touches it
};

// Runs `body` as one call of `object` (HeldCall) with `lock` held throughout. The lock is let go
// before the object's reference is, so a last Release never frees the lock from under its holder.
template <class Object, class Body>
HRESULT SerialCall(Object* object, ReentrantLock& lock, Body&& body) noexcept {
  return com::HeldCall(object, [&]() -> HRESULT {
    ReentrantLock::Held held(lock);
    return body();
  });
}

}  // namespace pallwick::automation

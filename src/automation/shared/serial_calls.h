#pragma once
// Calls that run one at a time, whatever the host does. A host that breaks the apartment rule may
// call an object from several threads at once; each call of our objects then runs whole before the
// next begins, as the calls of a single-threaded apartment do. The lock is one its holder may take
// again: a call may reach client code (an event sink, a client's collection) that calls back in on
// the same thread.
//
// The lock order, one for the whole module:
//  1. The call lock of a thread's state (ThreadFileSystem::calls): held by every call of the objects
//     of that state, Tricks and Scan, their event points, the Scan's results and enumerators, and the
//     collections and descriptions those objects make, for the whole call. Client code (an event, a
//     client object's AddRef, Release or default value) runs under it and under nothing else.
//  2. Leaf locks, taken under it or alone, which are held around our own data only: they run no
//     client code and wait for no other lock while held (the module's lock in module.cpp, the table
//     of our own objects, the thread pool's lock, the time zone's).
// The call locks of two threads' states nest only where the host wires one thread's object into the
// other's (a list of another thread's as DirList, a handler calling another thread's object): such
// objects must not then be called from both threads at once.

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

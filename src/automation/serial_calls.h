#pragma once
// Calls that run one at a time, whatever the host does. A host that breaks the apartment rule may
// call an object from several threads at once; each call of our objects then runs whole before the
// next begins, as the calls of a single-threaded apartment do. The lock is one its holder may take
// again: a call may reach client code (an event sink, a client's collection) that calls back in on
// the same thread.

#include <windows.h>

#include <utility>

#include "com/com_object.h"

namespace pallwick::automation {

// The platform's critical section: re-entrant, and without debug information it allocates nothing,
// so a lock per object costs its few words only.
class ReentrantLock {
 public:
  ReentrantLock() { InitializeCriticalSectionEx(&section_, 0, CRITICAL_SECTION_NO_DEBUG_INFO); }
  ~ReentrantLock() { DeleteCriticalSection(&section_); }
  ReentrantLock(const ReentrantLock&) = delete;
  ReentrantLock& operator=(const ReentrantLock&) = delete;

  // Holds the lock for its scope.
  class Held {
   public:
    explicit Held(ReentrantLock& lock) : section_(lock.section_) { EnterCriticalSection(&section_); }
    ~Held() { LeaveCriticalSection(&section_); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

   private:
    CRITICAL_SECTION& section_;
  };

 private:
  CRITICAL_SECTION section_;
};

// Runs `body` as one call of `object` (HeldCall) with `lock` held throughout. The lock is let go
// before the object's reference is, so a last Release never frees the lock from under its holder.
template <class Object, class Body>
HRESULT SerialCall(Object* object, ReentrantLock& lock, Body&& body) noexcept {
  return HeldCall(object, [&]() -> HRESULT {
    ReentrantLock::Held held(lock);
    return body();
  });
}

}  // namespace pallwick::automation

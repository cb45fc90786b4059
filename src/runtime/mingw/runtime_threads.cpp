// The TLS slots of GNU's C++ runtime, given back when the DLL unloads.
//
// The runtime allocates a TLS slot for its thread-local data (each thread's exception state, made the
// first time a call throws) and never frees it: every load would leave one in the host, which runs
// out of TLS slots after about a thousand. The linker routes the runtime's hand-over of each slot to
// the mingw start-up code through here (--wrap, in src/automation/CMakeLists.txt), which notes what
// is still alive; the last static object to be destroyed frees what is left. Part of mingw builds only.

#include "runtime/mingw/verified_runtime.h"

#include <windows.h>

#include <cstddef>
// After a library header, whose configuration keeps the runtime's Win32 calls out of this one.
#include <bits/gthr.h>

#include "platform/win32/raii.h"

namespace {

// The slots the runtime made and has not freed; room for more than it ever makes.
class AliveSlots {
 public:
  void Add(__gthread_key_t slot) {
    pallwick::win32::Locked locked(lock_);
    if (count_ < kRoom) slots_[count_++] = slot;
  }
  void Remove(__gthread_key_t slot) {
    pallwick::win32::Locked locked(lock_);
    for (std::size_t i = 0; i < count_; ++i) {
      if (slots_[i] == slot) {
        slots_[i] = slots_[--count_];
        break;
      }
    }
  }
  void FreeAll() {
    pallwick::win32::Locked locked(lock_);
    for (std::size_t i = 0; i < count_; ++i) TlsFree(slots_[i]);
    count_ = 0;
  }

 private:
  static constexpr std::size_t kRoom = 32;
  SRWLOCK lock_ = SRWLOCK_INIT;
  __gthread_key_t slots_[kRoom] = {};
  std::size_t count_ = 0;
};

constinit AliveSlots g_slots;

// Made before, and so destroyed after, every other static object of the DLL: no thread-local data is
// read after it.
struct FreeWhatIsLeft {
  FreeWhatIsLeft() = default;
  FreeWhatIsLeft(const FreeWhatIsLeft&) = delete;
  FreeWhatIsLeft& operator=(const FreeWhatIsLeft&) = delete;
  ~FreeWhatIsLeft() { g_slots.FreeAll(); }
};
__attribute__((init_priority(101))) FreeWhatIsLeft g_free_what_is_left;

}  // namespace

extern "C" {
// The runtime declares the first (bits/gthr.h); the second, its counterpart, has no declaration.
decltype(__mingwthr_key_dtor) __real___mingwthr_key_dtor;
int __real___mingwthr_remove_key_dtor(__gthread_key_t slot);

int __wrap___mingwthr_key_dtor(__gthread_key_t slot, void (*destructor)(void*)) {
  const int status = __real___mingwthr_key_dtor(slot, destructor);
  if (status == 0) g_slots.Add(slot);
  return status;
}

int __wrap___mingwthr_remove_key_dtor(__gthread_key_t slot) {
  g_slots.Remove(slot);
  return __real___mingwthr_remove_key_dtor(slot);
}
}

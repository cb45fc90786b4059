// The TLS slots of GNU's C++ runtime, given back when the DLL unloads.
//
// The runtime keeps its thread-local data (each thread's exception state, made the first time a call
// throws) in TLS slots it allocates on first use and never frees, so every load in which a call threw
// would leave a slot in the host, which runs out of them after about a thousand. Each such slot is
// handed to the mingw start-up code with the destructor of its data; the linker routes that hand-over
// through here (--wrap, in src/automation/CMakeLists.txt), which notes the slot, and the last static
// object to be destroyed frees the slots still noted. Part of mingw builds only.

#include <windows.h>

#include <cstddef>

namespace {

// The slots handed over and not yet taken back; room for more than the runtime ever makes.
class Slots {
 public:
  void Add(DWORD slot) {
    AcquireSRWLockExclusive(&lock_);
    if (count_ < kRoom) slots_[count_++] = slot;
    ReleaseSRWLockExclusive(&lock_);
  }
  void Remove(DWORD slot) {
    AcquireSRWLockExclusive(&lock_);
    for (std::size_t i = 0; i < count_; ++i) {
      if (slots_[i] == slot) {
        slots_[i] = slots_[--count_];
        break;
      }
    }
    ReleaseSRWLockExclusive(&lock_);
  }
  void FreeAll() {
    AcquireSRWLockExclusive(&lock_);
    for (std::size_t i = 0; i < count_; ++i) TlsFree(slots_[i]);
    count_ = 0;
    ReleaseSRWLockExclusive(&lock_);
  }

 private:
  static constexpr std::size_t kRoom = 16;
  SRWLOCK lock_ = SRWLOCK_INIT;
  DWORD slots_[kRoom] = {};
  std::size_t count_ = 0;
};

constinit Slots g_slots;

// Made before, and so destroyed after, every other static object of the DLL: no thread-local data is
// read after it.
struct FreeSlotsLast {
  FreeSlotsLast() = default;
  FreeSlotsLast(const FreeSlotsLast&) = delete;
  FreeSlotsLast& operator=(const FreeSlotsLast&) = delete;
  ~FreeSlotsLast() { g_slots.FreeAll(); }
};
__attribute__((init_priority(101))) FreeSlotsLast g_free_slots_last;

}  // namespace

extern "C" {
int __real___mingwthr_key_dtor(DWORD slot, void (*destructor)(void*));
int __real___mingwthr_remove_key_dtor(DWORD slot);

int __wrap___mingwthr_key_dtor(DWORD slot, void (*destructor)(void*)) {
  const int status = __real___mingwthr_key_dtor(slot, destructor);
  if (status == 0) g_slots.Add(slot);
  return status;
}

int __wrap___mingwthr_remove_key_dtor(DWORD slot) {
  g_slots.Remove(slot);
  return __real___mingwthr_remove_key_dtor(slot);
}
}

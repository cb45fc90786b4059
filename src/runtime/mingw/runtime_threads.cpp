// The TLS slots and lock semaphores of GNU's C++ runtime, given back when the DLL unloads.
//
// The runtime allocates some of them on first use and never frees them: a TLS slot for its
// thread-local data (each thread's exception state, made the first time a call throws) and a
// semaphore for the lock of each function-local static's first initialisation. Every load would leave
// them in the host, which runs out of TLS slots after about a thousand. The linker routes the
// runtime's hand-over of each slot to the mingw start-up code, and its creation and destruction of
// locks, through here (--wrap, in src/automation/CMakeLists.txt), which notes what is still alive;
// the last static object to be destroyed frees what is left. Part of mingw builds only.

#include <windows.h>

#include <cstddef>

namespace {

// The runtime's lock types, of which only the semaphore matters here.
struct RuntimeMutex {
  long counter;
  void* semaphore;
};
struct RuntimeRecursiveMutex {
  long counter;
  long depth;
  unsigned long owner;
  void* semaphore;
};

// What the runtime made and has not freed; room for more than it ever makes.
template <class Item>
class Alive {
 public:
  void Add(Item item) {
    AcquireSRWLockExclusive(&lock_);
    if (count_ < kRoom) items_[count_++] = item;
    ReleaseSRWLockExclusive(&lock_);
  }
  void Remove(Item item) {
    AcquireSRWLockExclusive(&lock_);
    for (std::size_t i = 0; i < count_; ++i) {
      if (items_[i] == item) {
        items_[i] = items_[--count_];
        break;
      }
    }
    ReleaseSRWLockExclusive(&lock_);
  }
  template <class Free>
  void FreeAll(Free free) {
    AcquireSRWLockExclusive(&lock_);
    for (std::size_t i = 0; i < count_; ++i) free(items_[i]);
    count_ = 0;
    ReleaseSRWLockExclusive(&lock_);
  }

 private:
  static constexpr std::size_t kRoom = 32;
  SRWLOCK lock_ = SRWLOCK_INIT;
  Item items_[kRoom] = {};
  std::size_t count_ = 0;
};

constinit Alive<DWORD> g_slots;
constinit Alive<void*> g_semaphores;

// Made before, and so destroyed after, every other static object of the DLL: no thread-local data is
// read and no static is first initialised after it.
struct FreeWhatIsLeft {
  FreeWhatIsLeft() = default;
  FreeWhatIsLeft(const FreeWhatIsLeft&) = delete;
  FreeWhatIsLeft& operator=(const FreeWhatIsLeft&) = delete;
  ~FreeWhatIsLeft() {
    g_semaphores.FreeAll([](void* semaphore) { CloseHandle(semaphore); });
    g_slots.FreeAll([](DWORD slot) { TlsFree(slot); });
  }
};
__attribute__((init_priority(101))) FreeWhatIsLeft g_free_what_is_left;

}  // namespace

extern "C" {
int __real___mingwthr_key_dtor(DWORD slot, void (*destructor)(void*));
int __real___mingwthr_remove_key_dtor(DWORD slot);
void __real___gthr_win32_mutex_init_function(RuntimeMutex* mutex);
void __real___gthr_win32_mutex_destroy(RuntimeMutex* mutex);
void __real___gthr_win32_recursive_mutex_init_function(RuntimeRecursiveMutex* mutex);
int __real___gthr_win32_recursive_mutex_destroy(RuntimeRecursiveMutex* mutex);

int __wrap___mingwthr_key_dtor(DWORD slot, void (*destructor)(void*)) {
  const int status = __real___mingwthr_key_dtor(slot, destructor);
  if (status == 0) g_slots.Add(slot);
  return status;
}

int __wrap___mingwthr_remove_key_dtor(DWORD slot) {
  g_slots.Remove(slot);
  return __real___mingwthr_remove_key_dtor(slot);
}

void __wrap___gthr_win32_mutex_init_function(RuntimeMutex* mutex) {
  __real___gthr_win32_mutex_init_function(mutex);
  if (mutex->semaphore) g_semaphores.Add(mutex->semaphore);
}

void __wrap___gthr_win32_mutex_destroy(RuntimeMutex* mutex) {
  g_semaphores.Remove(mutex->semaphore);
  __real___gthr_win32_mutex_destroy(mutex);
}

void __wrap___gthr_win32_recursive_mutex_init_function(RuntimeRecursiveMutex* mutex) {
  __real___gthr_win32_recursive_mutex_init_function(mutex);
  if (mutex->semaphore) g_semaphores.Add(mutex->semaphore);
}

int __wrap___gthr_win32_recursive_mutex_destroy(RuntimeRecursiveMutex* mutex) {
  g_semaphores.Remove(mutex->semaphore);
  return __real___gthr_win32_recursive_mutex_destroy(mutex);
}
}

#include "com/own_objects.h"

#include <windows.h>

#include <unordered_map>

namespace pallwick::automation::own_objects {

namespace {
// Objects live in several apartments at once, so the table is shared under a lock.
SRWLOCK lock = SRWLOCK_INIT;

std::unordered_map<IUnknown*, const void*>& Table() {
  static std::unordered_map<IUnknown*, const void*> table;
  return table;
}

template <bool Exclusive>
class Locked {
 public:
  Locked() { Exclusive ? AcquireSRWLockExclusive(&lock) : AcquireSRWLockShared(&lock); }
  ~Locked() { Exclusive ? ReleaseSRWLockExclusive(&lock) : ReleaseSRWLockShared(&lock); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};
}  // namespace

void Enter(IUnknown* pointer, const void* kind) {
  Locked<true> locked;
  Table()[pointer] = kind;
}

void Leave(IUnknown* pointer) {
  Locked<true> locked;
  Table().erase(pointer);
}

bool Holds(IUnknown* pointer, const void* kind) {
  Locked<false> locked;
  const auto found = Table().find(pointer);
  return found != Table().end() && found->second == kind;
}

}  // namespace pallwick::automation::own_objects

#include "com/own_objects.h"

#include <windows.h>

#include <unordered_map>

#include "platform/win32/raii.h"

namespace pallwick::com::own_objects {

namespace {
// Objects live in several apartments at once, so the table is shared under a lock. At namespace scope
// it is made as the DLL loads, so it needs no lock of the C++ runtime for its first initialisation.
SRWLOCK lock = SRWLOCK_INIT;
std::unordered_map<IUnknown*, const void*> g_table;
}  // namespace

void Enter(IUnknown* pointer, const void* kind) {
  win32::Locked locked(lock);
  g_table[pointer] = kind;
}

void Leave(IUnknown* pointer) {
  win32::Locked locked(lock);
  g_table.erase(pointer);
}

bool Holds(IUnknown* pointer, const void* kind) {
  win32::Locked locked(lock, win32::Locked::kShared);
  const auto found = g_table.find(pointer);
  return found != g_table.end() && found->second == kind;
}

}  // namespace pallwick::com::own_objects

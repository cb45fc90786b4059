#include "com/own_objects.h"

#include <windows.h>

#include <unordered_map>

#include "platform/win32/raii.h"

namespace pallwick::com::own_objects {

namespace {
using Table = std::unordered_map<IUnknown*, const void*>;
// Objects live in several apartments at once, so the table is shared under a lock. It is made for the
// first object and freed with the last, or at unload: no destructor of the module runs at unload.
SRWLOCK lock = SRWLOCK_INIT;
Table* g_table = nullptr;  // under lock

void FreeTable() {
  delete g_table;
  g_table = nullptr;
}
}  // namespace

void Enter(IUnknown* pointer, const void* kind) {
  win32::Locked locked(lock);
  if (!g_table) g_table = new Table;
  try {
    (*g_table)[pointer] = kind;
  } catch (...) {
    if (g_table->empty()) FreeTable();
    throw;
  }
}

void Leave(IUnknown* pointer) {
  win32::Locked locked(lock);
  if (!g_table) return;
  g_table->erase(pointer);
  if (g_table->empty()) FreeTable();
}

bool Holds(IUnknown* pointer, const void* kind) {
  win32::Locked locked(lock, win32::Locked::kShared);
  if (!g_table) return false;
  const auto found = g_table->find(pointer);
  return found != g_table->end() && found->second == kind;
}

void Discard() {
  win32::Locked locked(lock);
  FreeTable();
}

}  // namespace pallwick::com::own_objects

#include "failing_allocations.h"

#include <atomic>
#include <cstddef>
#include <cstring>

namespace e2e {
namespace {

using Malloc = void*(__cdecl*)(std::size_t);

std::atomic<Malloc> g_malloc{nullptr};
std::atomic<DWORD> g_failing_thread{0};
std::atomic<long> g_failed{0};

void* __cdecl FailingMalloc(std::size_t size) {
  if (g_failing_thread.load() == GetCurrentThreadId()) {
    ++g_failed;
    return nullptr;
  }
  return g_malloc.load()(size);
}

// The slot of `dll`'s import address table that msvcrt.dll's malloc was bound to.
void** MallocSlot(HMODULE dll) {
  auto* base = reinterpret_cast<BYTE*>(dll);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!imports.VirtualAddress) return nullptr;
  for (auto* from = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); from->Name; ++from) {
    if (_stricmp(reinterpret_cast<const char*>(base + from->Name), "msvcrt.dll") != 0 || !from->OriginalFirstThunk)
      continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + from->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + from->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(name->Name), "malloc") == 0)
        return reinterpret_cast<void**>(&slots->u1.Function);
    }
  }
  return nullptr;
}

void Write(void** slot, void* value) {
  DWORD protection = 0;
  if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection)) return;
  *slot = value;
  VirtualProtect(slot, sizeof *slot, protection, &protection);
}

}  // namespace

FailingAllocations::FailingAllocations(HMODULE dll) : slot_(dll ? MallocSlot(dll) : nullptr) {
  if (!slot_) return;
  original_ = *slot_;
  g_malloc = reinterpret_cast<Malloc>(original_);
  Write(slot_, reinterpret_cast<void*>(&FailingMalloc));
}

FailingAllocations::~FailingAllocations() {
  Disarm();
  if (slot_) Write(slot_, original_);
}

void FailingAllocations::Arm() {
  g_failed = 0;
  g_failing_thread = GetCurrentThreadId();
}

void FailingAllocations::Disarm() { g_failing_thread = 0; }

long FailingAllocations::Failed() { return g_failed.load(); }

}  // namespace e2e

/*
 * Measures the current process through system calls alone, so that two snapshots taken around a
 * load and unload can be compared. Now runs one helper per field and keeps nothing between calls.
 */
#include "process_resources.h"

#include <psapi.h>
#include <winternl.h>

#include <vector>

namespace e2e {
namespace {

// Takes a slot and gives it back at once, since only its number matters. With no slot left the
// answer is TLS_OUT_OF_INDEXES itself.
DWORD FirstFreeTls() {
  const DWORD slot = TlsAlloc();
  if (slot != TLS_OUT_OF_INDEXES) TlsFree(slot);
  return slot;
}

// The system's handle table, for a platform whose GetProcessHandleCount answers nothing (Wine).
struct HandleEntry {
  void* object;
  ULONG_PTR process;
  ULONG_PTR handle;
  ULONG access;
  USHORT back_trace;
  USHORT type;
  ULONG attributes;
  ULONG reserved;
};
// The array is declared with one element but runs on for count entries in the buffer the system
// fills.
struct HandleTable {
  ULONG_PTR count;
  ULONG_PTR reserved;
  HandleEntry entries[1];
};
constexpr auto kExtendedHandleInformation = static_cast<SYSTEM_INFORMATION_CLASS>(64);

std::size_t Handles() {
  DWORD count = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &count) && count > 0) return count;
  // Starts at 1 MiB and doubles after each failed query, because the table covers the whole system
  // and may outgrow the buffer. At 256 MiB it gives up and answers 0.
  std::vector<unsigned char> buffer(1 << 20);
  for (;;) {
    ULONG needed = 0;
    const NTSTATUS status = NtQuerySystemInformation(kExtendedHandleInformation, buffer.data(),
                                                     static_cast<ULONG>(buffer.size()), &needed);
    if (status == 0) break;
    if (buffer.size() >= (std::size_t(1) << 28)) return 0;
    buffer.resize(buffer.size() * 2);
  }
  const auto* table = reinterpret_cast<const HandleTable*>(buffer.data());
  std::size_t mine = 0;
  for (ULONG_PTR i = 0; i < table->count; ++i)
    if (table->entries[i].process == GetCurrentProcessId()) ++mine;
  return mine;
}

std::size_t HeapBytes() {
  // The 16 spare places allow for heaps created between the two calls; the resize below trims to
  // the number actually written.
  std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
  heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
  std::size_t used = 0;
  for (HANDLE heap : heaps) {
    // Keeps other threads from changing the heap during the walk, which starts from a zeroed
    // entry.
    if (!HeapLock(heap)) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heap, &entry))
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) used += entry.cbData;
    HeapUnlock(heap);
  }
  return used;
}

std::size_t PrivateBytes() {
  std::size_t committed = 0;
  MEMORY_BASIC_INFORMATION region;
  // Steps from region to region by base plus size, until the query fails past the end of the
  // address space.
  for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
       at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) committed += region.RegionSize;
  }
  return committed;
}

std::size_t WorkingSet() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.WorkingSetSize;
}

}  // namespace

ProcessResources ProcessResources::Now() {
  // The values fill the struct by position, so they must follow the order in which its fields are
  // declared.
  return {FirstFreeTls(), Handles(), HeapBytes(), PrivateBytes(), WorkingSet()};
}

}  // namespace e2e

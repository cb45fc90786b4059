#pragma once
// What a process holds that a DLL could leave behind when it is unloaded: TLS slots, handles and
// memory, read without the help of the DLL.

#include <windows.h>

#include <cstddef>

namespace e2e {

struct ProcessResources {
  DWORD first_free_tls = 0;  // the slot TlsAlloc would hand out next: slots are taken lowest first
  std::size_t handles = 0;
  std::size_t heap_bytes = 0;       // in use in the process's heaps
  std::size_t private_bytes = 0;    // committed private memory
  std::size_t working_set = 0;

  static ProcessResources Now();
};

// Heap and allocator noise over a few hundred loads, far below the few KiB per load a leak adds up to.
inline constexpr std::size_t kMemoryMargin = 256 * 1024;

}  // namespace e2e

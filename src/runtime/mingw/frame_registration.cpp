// Registration of the DLL's unwind tables with the 32-bit mingw runtime, without the runtime's lock.
//
// The 32-bit runtime unwinds by DWARF tables, which its start-up code registers when the DLL loads and
// removes when it unloads. Each time it takes the registry's lock, and the first use of that lock
// creates a semaphore that nothing ever closes: one handle left in the host per load. Both calls run
// under the loader lock, before any thread can run code of this DLL and after the last has left it,
// so the lock guards nothing there; with the runtime's multi-thread flag cleared for the call the
// registry neither takes the lock nor creates it. Only for this toolchain and architecture (64-bit
// code unwinds by the system's own tables); the linker routes the two calls here (--wrap).

#include "runtime/mingw/verified_runtime.h"

#include <cstddef>
// _CRT_MT, the runtime's multi-thread flag; after a library header, whose configuration keeps the
// runtime's Win32 calls out of this one.
#include <bits/gthr.h>

extern "C" {
// As libgcc declares them (unwind-dw2-fde.h, which it does not install); `object` is its own record.
struct object;
void __real___register_frame_info(const void* table, struct object* object);
void* __real___deregister_frame_info(const void* table);

void __wrap___register_frame_info(const void* table, struct object* object) {
  const int threads = _CRT_MT;
  _CRT_MT = 0;
  __real___register_frame_info(table, object);
  _CRT_MT = threads;
}

void* __wrap___deregister_frame_info(const void* table) {
  const int threads = _CRT_MT;
  _CRT_MT = 0;
  void* object = __real___deregister_frame_info(table);
  _CRT_MT = threads;
  return object;
}
}

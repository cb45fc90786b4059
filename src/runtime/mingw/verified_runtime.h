#pragma once
// The compiler and runtime the glue beside this file was checked with: the unload tests
// (tests/e2e/com_client/unload_test.cpp) showed that with them 200 loads leave no TLS slot and no
// handle behind. The glue depends on the runtime's internals, so another version must pass those
// tests again before this check is moved to it.

#include <_mingw.h>

#if !(__GNUC__ == 12 && __GNUC_MINOR__ == 0 && __MINGW64_VERSION_MAJOR == 10 && __MINGW64_VERSION_MINOR == 0)
#error "Unverified compiler or mingw-w64 runtime: rerun the unload tests, then update src/runtime/mingw/verified_runtime.h"
#endif

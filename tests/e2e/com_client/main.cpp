// The COM client's entry: one single-threaded apartment for every test; the DLL's Windows path is
// the first argument left after GoogleTest's own.
#include <gtest/gtest.h>

#include <objbase.h>

#include <cstdio>
#include <string>

#include "com_support.h"

namespace {
// A crash on any thread fails the run: left to Wine's debugger, the process ends with status 0
// (GoogleTest built with mingw-w64 catches no structured exceptions).
LONG WINAPI FailOnCrash(EXCEPTION_POINTERS* crash) {
  std::fprintf(stderr, "FAILED: unhandled exception 0x%08lx at %p\n",
               static_cast<unsigned long>(crash->ExceptionRecord->ExceptionCode),
               crash->ExceptionRecord->ExceptionAddress);
  std::fflush(stdout);
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), 4);
  return EXCEPTION_EXECUTE_HANDLER;
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: e2e_com_client [gtest options] <Windows path of Pallwick.dll>\n");
    return 2;
  }
  e2e::SetDllPath(argv[1]);
  SetUnhandledExceptionFilter(FailOnCrash);
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 3;
  const int result = RUN_ALL_TESTS();
  CoUninitialize();
  return result;
}

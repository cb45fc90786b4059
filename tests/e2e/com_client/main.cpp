// The COM client's entry: one single-threaded apartment for every test; the DLL's Windows path is
// the first argument left after GoogleTest's own.
#include <gtest/gtest.h>

#include <objbase.h>

#include <cstdio>
#include <string>

#include "com_support.h"

int wmain(int argc, wchar_t** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: e2e_com_client [gtest options] <Windows path of Pallwick.dll>\n");
    return 2;
  }
  e2e::SetDllPath(argv[1]);
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 3;
  const int result = RUN_ALL_TESTS();
  CoUninitialize();
  return result;
}

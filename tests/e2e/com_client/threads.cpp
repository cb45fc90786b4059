#include "threads.h"

#include <windows.h>

namespace e2e {
namespace {
DWORD WINAPI RunWork(void* work) {
  (*static_cast<std::function<void()>*>(work))();
  return 0;
}
}  // namespace

void RunOnThreads(std::vector<std::function<void()>> work) {
  std::vector<HANDLE> threads;
  for (std::function<void()>& piece : work) {
    if (HANDLE thread = CreateThread(nullptr, 0, RunWork, &piece, 0, nullptr))
      threads.push_back(thread);
    else
      piece();  // no thread to be had: the work still runs, on this one
  }
  WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
  for (HANDLE thread : threads) CloseHandle(thread);
}

}  // namespace e2e

/*
 * Runs callables on Win32 threads and ends the process when they hang. Start gives each thread a
 * pointer to its piece of work, WaitForAll waits for the handles in slices, and the two Run
 * functions then close them. Deadline works the other way round: its own thread watches whatever
 * the creating thread does between constructor and destructor.
 */
#include "threads.h"

#include <windows.h>

#include <cstdio>

namespace e2e {
namespace {
DWORD WINAPI RunWork(void* work) {
  (*static_cast<std::function<void()>*>(work))();
  return 0;
}

// Starts every piece of work on a thread of its own; a piece that gets no thread runs on this one.
std::vector<HANDLE> Start(std::vector<std::function<void()>>& work) {
  std::vector<HANDLE> threads;
  for (std::function<void()>& piece : work) {
    // The thread gets a pointer into `work`, so the vector must neither change nor go away until
    // the threads have ended; both callers own it by value and wait first.
    if (HANDLE thread = CreateThread(nullptr, 0, RunWork, &piece, 0, nullptr))
      threads.push_back(thread);
    else
      piece();
  }
  return threads;
}

// Waits for all of `threads` in slices of `slice_ms`; `still_going` says after each slice whether to
// go on waiting.
template <class StillGoing>
bool WaitForAll(std::vector<HANDLE>& threads, DWORD slice_ms, StillGoing still_going) {
  for (;;) {
    const DWORD waited = WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, slice_ms);
    if (waited != WAIT_TIMEOUT) return true;
    if (!still_going()) return false;
  }
}
}  // namespace

void RunOnThreads(std::vector<std::function<void()>> work) {
  std::vector<HANDLE> threads = Start(work);
  WaitForAll(threads, INFINITE, [] { return true; });
  for (HANDLE thread : threads) CloseHandle(thread);
}

void RunOnThreadsWatched(std::vector<std::function<void()>> work, const std::atomic<long>& progress,
                         int stall_seconds, const char* what) {
  std::vector<HANDLE> threads = Start(work);
  long last = progress.load();
  int standing = 0;
  const bool ended = WaitForAll(threads, 1000, [&] {
    const long now = progress.load();
    // With `stall_seconds` 3, three unchanged one-second slices in a row end the wait; any change
    // starts the count again at 0.
    standing = now == last ? standing + 1 : 0;
    last = now;
    return standing < stall_seconds;
  });
  if (!ended) {
    std::fprintf(stderr, "FAILED: %s: no progress for %d s, the calls hang\n", what, stall_seconds);
    // TerminateProcess flushes no stdio buffers, so both streams are flushed by hand first.
    std::fflush(stderr);
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 1);
  }
  for (HANDLE thread : threads) CloseHandle(thread);
}

Deadline::Deadline(int seconds, const char* what)
    : met_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), watch_(nullptr), seconds_(seconds), what_(what) {
  // Started last, since the thread reads the other members through `this`.
  watch_ = CreateThread(nullptr, 0, Watch, this, 0, nullptr);
}

DWORD WINAPI Deadline::Watch(void* self) {
  const Deadline& deadline = *static_cast<Deadline*>(self);
  if (WaitForSingleObject(deadline.met_, static_cast<DWORD>(deadline.seconds_) * 1000) == WAIT_TIMEOUT) {
    std::fprintf(stderr, "FAILED: %s: not done within %d s, a call hangs\n", deadline.what_, deadline.seconds_);
    std::fflush(stderr);
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 1);
  }
  return 0;
}

Deadline::~Deadline() {
  SetEvent(met_);
  if (watch_) {
    // The thread still uses `met_` and this object, so it must end before either goes.
    WaitForSingleObject(watch_, INFINITE);
    CloseHandle(watch_);
  }
  CloseHandle(met_);
}

}  // namespace e2e

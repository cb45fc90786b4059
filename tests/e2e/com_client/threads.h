#pragma once
// Work run on threads of its own, on the Windows API's threads (the toolchain's runtime has no
// std::thread).

#include <atomic>
#include <functional>
#include <vector>

namespace e2e {

// Runs every piece of work on a new thread of its own, all at once, and returns when all have ended.
void RunOnThreads(std::vector<std::function<void()>> work);

// Runs the work as RunOnThreads does while watching `progress`, which the work moves on as it goes.
// When it stands still for `stall_seconds`, the work is taken to hang: the process ends at once with
// a failure naming `what`, since threads stuck inside the library may hold what any later test needs.
void RunOnThreadsWatched(std::vector<std::function<void()>> work, const std::atomic<long>& progress,
                         int stall_seconds, const char* what);

// Ends the process at once with a failure naming `what` unless it is destroyed within `seconds`:
// a call that hangs fails the run instead of stalling it.
class Deadline {
 public:
  Deadline(int seconds, const char* what);
  ~Deadline();
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

 private:
  static unsigned long __stdcall Watch(void* self);

  void* met_;     // the event set when the work is done
  void* watch_;   // the thread waiting for it
  int seconds_;
  const char* what_;
};

}  // namespace e2e

#pragma once
// Workers around the workers inside that time how many of their works run at once, and append what
// they saw to a file when they go: "readers_settled=N readers_mean=X readers_most=M", the count of
// readers reading ahead at once that held longest, the mean over the time any read, and the most.
// The bench's view of where reading ahead settles, from outside the stage. Built into the DLL of the
// bench builds only (PALLWICK_BENCH_SWITCHES).

#include <windows.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

#include "component/ports/worker_threads.h"

namespace pallwick::bench {

class CountedWorkers final : public WorkerThreads {
 public:
  // Writes to the file that `report` names, when it is set.
  CountedWorkers(WorkerThreads& inner, const wchar_t* report) : inner_(inner) {
    const DWORD length = GetEnvironmentVariableW(report, path_, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) path_[0] = 0;
  }
  ~CountedWorkers() {
    if (path_[0]) tally_->Write(path_);
  }
  CountedWorkers(const CountedWorkers&) = delete;
  CountedWorkers& operator=(const CountedWorkers&) = delete;

  bool Counting() const { return path_[0] != 0; }

  bool Run(std::function<void()> work) override {
    // The tally is shared with the work, which may end after these workers have gone.
    return inner_.Run([tally = tally_, work = std::move(work)] {
      tally->Change(1);
      work();
      tally->Change(-1);
    });
  }
  std::unique_ptr<Monitor> NewMonitor() override { return inner_.NewMonitor(); }
  SteadyClock& Clock() override { return inner_.Clock(); }

 private:
  struct Tally {
    static constexpr int kMost = 64;
    void Change(int by) {
      LARGE_INTEGER now;
      QueryPerformanceCounter(&now);
      AcquireSRWLockExclusive(&lock);
      if (running > 0) ticks[running < kMost ? running : kMost] += now.QuadPart - last;
      running += by;
      last = now.QuadPart;
      ReleaseSRWLockExclusive(&lock);
    }
    void Write(const wchar_t* path) {
      AcquireSRWLockExclusive(&lock);
      int settled = 0, most = 0;
      double all = 0, weighted = 0;
      for (int count = 1; count <= kMost; ++count) {
        if (ticks[count] == 0) continue;
        if (settled == 0 || ticks[count] > ticks[settled]) settled = count;
        most = count;
        all += static_cast<double>(ticks[count]);
        weighted += static_cast<double>(ticks[count]) * count;
      }
      ReleaseSRWLockExclusive(&lock);
      if (FILE* file = _wfopen(path, L"a")) {
        std::fprintf(file, "readers_settled=%d readers_mean=%.2f readers_most=%d\n", settled,
                     all > 0 ? weighted / all : 0.0, most);
        std::fclose(file);
      }
    }

    SRWLOCK lock = SRWLOCK_INIT;
    int running = 0;
    long long last = 0;
    long long ticks[kMost + 1] = {};  // of the performance counter, with so many works running
  };

  WorkerThreads& inner_;
  const std::shared_ptr<Tally> tally_ = std::make_shared<Tally>();
  wchar_t path_[MAX_PATH];
};

}  // namespace pallwick::bench

#pragma once
// The worker threads on the C++ standard library's threads, for native builds: a pool that grows by
// one thread whenever work arrives and none is idle, and joins its threads when it goes; its clock is
// the standard's steady clock.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "component/ports/worker_threads.h"

namespace pallwick {

class StandardThreads final : public WorkerThreads {
 public:
  StandardThreads() = default;
  // Runs the work handed over so far, then joins every thread.
  ~StandardThreads();
  StandardThreads(const StandardThreads&) = delete;
  StandardThreads& operator=(const StandardThreads&) = delete;

  // False, and the work let go unrun, when the pool is closing or has no memory or thread for it.
  bool Run(std::function<void()> work) override;
  std::unique_ptr<Monitor> NewMonitor() override;
  SteadyClock& Clock() override { return clock_; }

 private:
  class StandardClock final : public SteadyClock {
   public:
    std::uint64_t NowMicroseconds() override {
      return static_cast<std::uint64_t>(
          std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
              .count());
    }
  };

  void Serve();

  StandardClock clock_;

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  bool closing_ = false;
};

}  // namespace pallwick

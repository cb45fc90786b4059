#pragma once
// GoogleTest's customisation point, found before its own (empty) one through -iquote in the mingw
// toolchain files. The win32 thread model's runtime has no std::mutex or std::condition_variable,
// which GoogleTest's Notification is made of. Only GoogleTest's own threading helpers use it, which
// no test here calls, so a flag waited on by spinning serves; the header pulls in nothing of the
// platform, so it suits every test source.

#include <atomic>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

class Notification {
 public:
  Notification() = default;
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { notified_.store(true, std::memory_order_release); }
  void WaitForNotification() {
    while (!notified_.load(std::memory_order_acquire)) {
    }
  }

 private:
  std::atomic<bool> notified_{false};
};

}  // namespace testing::internal

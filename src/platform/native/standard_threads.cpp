#include "platform/native/standard_threads.h"

#include <new>
#include <utility>

namespace pallwick {

namespace {
class StandardMonitor final : public Monitor {
 public:
  void WakeAll() override { wake_.notify_all(); }

 private:
  void Acquire() override { lock_.lock(); }
  void Release() override { lock_.unlock(); }
  void Sleep() override {
    std::unique_lock<std::mutex> held(lock_, std::adopt_lock);
    wake_.wait(held);
    held.release();
  }

  std::mutex lock_;
  std::condition_variable wake_;
};
}  // namespace

StandardThreads::~StandardThreads() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    closing_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

// No memory for the work or no thread for it is no worker to be had: the caller does the work itself.
bool StandardThreads::Run(std::function<void()> work) {
  std::lock_guard<std::mutex> hold(lock_);
  if (closing_) return false;
  try {
    queue_.push_back(std::move(work));
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (idle_ > 0) {
    wake_.notify_one();
    return true;
  }
  try {
    threads_.emplace_back([this] { Serve(); });
  } catch (...) {  // std::system_error, std::bad_alloc
    queue_.pop_back();
    return false;
  }
  return true;
}

std::unique_ptr<Monitor> StandardThreads::NewMonitor() { return std::make_unique<StandardMonitor>(); }

void StandardThreads::Serve() {
  std::unique_lock<std::mutex> held(lock_);
  for (;;) {
    while (queue_.empty() && !closing_) {
      ++idle_;
      wake_.wait(held);
      --idle_;
    }
    if (queue_.empty()) return;
    std::function<void()> work = std::move(queue_.front());
    queue_.pop_front();
    // Unlocked so that other threads can take work meanwhile and the work itself may call Run.
    held.unlock();
    work();
    work = nullptr;  // what the work holds goes before the lock is taken again
    held.lock();
  }
}

}  // namespace pallwick

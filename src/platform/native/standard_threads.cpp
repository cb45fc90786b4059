#include "platform/native/standard_threads.h"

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

bool StandardThreads::Run(std::function<void()> work) {
  std::lock_guard<std::mutex> hold(lock_);
  if (closing_) return false;
  queue_.push_back(std::move(work));
  if (idle_ == 0)
    threads_.emplace_back([this] { Serve(); });
  else
    wake_.notify_one();
  return true;
}

std::unique_ptr<Monitor> StandardThreads::NewMonitor() { return std::make_unique<StandardMonitor>(); }

std::size_t StandardThreads::Threads() {
  std::lock_guard<std::mutex> hold(lock_);
  return threads_.size();
}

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
    held.unlock();
    work();
    work = nullptr;  // what the work holds goes before the lock is taken again
    held.lock();
  }
}

}  // namespace pallwick

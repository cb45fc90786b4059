#pragma once
// What the read-ahead suites share: a reader that lets one caller in at a time, since the recording
// reader keeps its log unguarded and workers call it from their own threads; a reader that throws;
// workers that run as soon as the stage lets go of its lock, workers that run when the test says, and
// the native pool ended within the deadline, which every wait of these suites has. Each of these
// pools keeps a simulated clock, which moves only when the test moves it: the stage keeps its first
// reader count unless a test sets a pace.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "component/ports/directory_reader.h"
#include "component/ports/forwarding_reader.h"
#include "component/ports/worker_threads.h"
#include "platform/native/standard_threads.h"

namespace pallwick::testing {

class SerialisedReader final : public DirectoryReader {
 public:
  explicit SerialisedReader(DirectoryReader& inner) : inner_(inner) {}

  // Changes the tree behind the reader between two of its calls.
  template <class Change>
  void Between(Change&& change) {
    std::lock_guard<std::mutex> hold(lock_);
    change();
  }

  Outcome<Listing> ReadListing(const Text& pattern, std::uint16_t mask, ShortNames short_names) override {
    std::lock_guard<std::mutex> hold(lock_);
    return inner_.ReadListing(pattern, mask, short_names);
  }
  std::optional<Outcome<Listing>> ReadListingWithin(const Text& pattern, std::uint16_t mask, ShortNames short_names,
                                                    std::size_t most_entries) override {
    std::lock_guard<std::mutex> hold(lock_);
    return inner_.ReadListingWithin(pattern, mask, short_names, most_entries);
  }
  Outcome<std::uint32_t> ReadAttributes(const Text& path) override {
    std::lock_guard<std::mutex> hold(lock_);
    return inner_.ReadAttributes(path);
  }
  Outcome<std::int64_t> ReadLength(const Text& path) override {
    std::lock_guard<std::mutex> hold(lock_);
    return inner_.ReadLength(path);
  }
  Outcome<Date> ReadModified(const Text& path) override {
    std::lock_guard<std::mutex> hold(lock_);
    return inner_.ReadModified(path);
  }
  Outcome<FileIdentity> ReadIdentity(const Text& path) override {
    std::lock_guard<std::mutex> hold(lock_);
    return inner_.ReadIdentity(path);
  }
  Status MakeDirectory(const Text& path) override {
    std::lock_guard<std::mutex> hold(lock_);
    return inner_.MakeDirectory(path);
  }
  Status RemoveFile(const Text& path) override {
    std::lock_guard<std::mutex> hold(lock_);
    return inner_.RemoveFile(path);
  }
  Status Copy(const Text& source, const Text& destination) override {
    std::lock_guard<std::mutex> hold(lock_);
    return inner_.Copy(source, destination);
  }
  // Folding letter case reads nothing of the tree.
  bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) const override {
    return inner_.EqualIgnoringCase(a, b);
  }
  int CompareIgnoringCase(std::u16string_view a, std::u16string_view b) const override {
    return inner_.CompareIgnoringCase(a, b);
  }

 private:
  DirectoryReader& inner_;
  std::mutex lock_;
};

// A reader whose listing of one pattern throws what the test gives it, every time.
class ThrowingReader final : public ForwardingReader {
 public:
  ThrowingReader(DirectoryReader& inner, Text pattern, std::function<void()> thrower)
      : ForwardingReader(inner), pattern_(std::move(pattern)), thrower_(std::move(thrower)) {}
  Outcome<Listing> ReadListing(const Text& pattern, std::uint16_t mask, ShortNames short_names) override {
    if (pattern == pattern_) thrower_();
    return ForwardingReader::ReadListing(pattern, mask, short_names);
  }
  std::optional<Outcome<Listing>> ReadListingWithin(const Text& pattern, std::uint16_t mask, ShortNames short_names,
                                                    std::size_t most_entries) override {
    if (pattern == pattern_) thrower_();
    return ForwardingReader::ReadListingWithin(pattern, mask, short_names, most_entries);
  }

 private:
  const Text pattern_;
  const std::function<void()> thrower_;
};

// Time that passes only when the test says so, from any thread.
class SimulatedClock final : public SteadyClock {
 public:
  std::uint64_t NowMicroseconds() override { return now_; }
  void Advance(std::uint64_t microseconds) { now_ += microseconds; }

 private:
  std::atomic<std::uint64_t> now_ = 0;
};

// How long a test waits for what it expects before it fails.
inline constexpr auto kDeadline = std::chrono::seconds(10);

// Ends the program, failing the test, should its scope not be left by the deadline: for the waits of
// the code under test, which have none of their own.
class Watchdog {
 public:
  Watchdog()
      : thread_([this] {
          std::unique_lock<std::mutex> held(lock_);
          if (changed_.wait_for(held, kDeadline, [&] { return left_; })) return;
          std::fprintf(stderr, "A wait of the code under test has not ended by the deadline.\n");
          std::abort();
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      left_ = true;
      changed_.notify_all();
    }
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool left_ = false;
  std::thread thread_;  // last: it starts once the rest is there
};

// Set once, waited for within the deadline.
class Signal {
 public:
  void Set() {
    std::lock_guard<std::mutex> hold(lock_);
    set_ = true;
    changed_.notify_all();
  }
  [[nodiscard]] bool Await() {
    std::unique_lock<std::mutex> held(lock_);
    return changed_.wait_for(held, kDeadline, [&] { return set_; });
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool set_ = false;
};

// A call on a thread of its own, joined within the deadline, however the test ends.
class ThreadWithinDeadline {
 public:
  explicit ThreadWithinDeadline(std::function<void()> call) : thread_(std::move(call)) {}
  ~ThreadWithinDeadline() { Join(); }
  ThreadWithinDeadline(const ThreadWithinDeadline&) = delete;
  ThreadWithinDeadline& operator=(const ThreadWithinDeadline&) = delete;

  void Join() {
    if (!thread_.joinable()) return;
    const Watchdog watching;
    thread_.join();
  }

 private:
  std::thread thread_;
};

// The native pool, whose end (it runs what it was handed and joins its threads) comes within the
// deadline.
class TestThreads final : public WorkerThreads {
 public:
  ~TestThreads() {
    const Watchdog watching;
    threads_.reset();
  }
  bool Run(std::function<void()> work) override { return threads_->Run(std::move(work)); }
  std::unique_ptr<Monitor> NewMonitor() override { return threads_->NewMonitor(); }
  SteadyClock& Clock() override { return clock; }
  SimulatedClock clock;

 private:
  std::optional<StandardThreads> threads_{std::in_place};
};

// Workers that are always as far ahead as the stage lets them be: the work handed over runs on the
// calling thread itself, as soon as the stage lets go of its lock, before the caller goes on.
class EagerWorkers final : public WorkerThreads {
 public:
  bool Run(std::function<void()> work) override {
    pending_.push_back(std::move(work));
    return true;
  }
  std::unique_ptr<Monitor> NewMonitor() override { return std::make_unique<EagerMonitor>(*this); }
  SteadyClock& Clock() override { return clock; }
  SimulatedClock clock;

 private:
  class EagerMonitor final : public Monitor {
   public:
    explicit EagerMonitor(EagerWorkers& workers) : workers_(workers) {}
    void WakeAll() override {}

   private:
    void Acquire() override { lock_.lock(); }
    void Release() override {
      lock_.unlock();
      workers_.RunPending();
    }
    // Nothing is ever read while the calling thread waits: there is no other thread.
    void Sleep() override { std::abort(); }

    EagerWorkers& workers_;
    std::mutex lock_;
  };

  void RunPending() {
    if (running_) return;
    running_ = true;
    while (!pending_.empty()) {
      std::function<void()> work = std::move(pending_.front());
      pending_.pop_front();
      work();
    }
    running_ = false;
  }

  std::deque<std::function<void()>> pending_;
  bool running_ = false;
};

// Workers that run only when the test says so, on the test's own thread.
class HeldWorkers final : public WorkerThreads {
 public:
  bool Run(std::function<void()> work) override {
    held.push_back(std::move(work));
    return true;
  }
  std::unique_ptr<Monitor> NewMonitor() override { return threads_.NewMonitor(); }
  SteadyClock& Clock() override { return clock; }
  SimulatedClock clock;
  void RunAll() {
    while (!held.empty()) {
      std::function<void()> work = std::move(held.front());
      held.pop_front();
      work();
    }
  }
  // As the platform's pool does with the works of a worker that cannot take on the caller's
  // identity: lets them go unrun.
  void LetGoAll() { held.clear(); }
  std::deque<std::function<void()>> held;

 private:
  StandardThreads threads_;
};

}  // namespace pallwick::testing

#pragma once
// What the read-ahead suites share: a reader that lets one caller in at a time, since the recording
// reader keeps its log unguarded and workers call it from their own threads.

#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "component/ports/directory_reader.h"
#include "component/ports/worker_threads.h"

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

// Workers that are always as far ahead as the stage lets them be: the work handed over runs on the
// calling thread itself, as soon as the stage lets go of its lock, before the caller goes on.
class EagerWorkers final : public WorkerThreads {
 public:
  bool Run(std::function<void()> work) override {
    pending_.push_back(std::move(work));
    return true;
  }
  std::unique_ptr<Monitor> NewMonitor() override { return std::make_unique<EagerMonitor>(*this); }

 private:
  class EagerMonitor final : public Monitor {
   public:
    explicit EagerMonitor(EagerWorkers& workers) : workers_(workers) {}
    void Lock() override { lock_.lock(); }
    void Unlock() override {
      lock_.unlock();
      workers_.RunPending();
    }
    // Nothing is ever read while the calling thread waits: there is no other thread.
    void Wait() override { std::abort(); }
    void WakeAll() override {}

   private:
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

}  // namespace pallwick::testing

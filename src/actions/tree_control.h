#pragma once
// The cancel of a tree action under way.

#include <atomic>

namespace pallwick::actions {

// How a client's Cancel reaches an action under way, from any handler or between its steps; the
// changes running on workers read it too.
class TreeControl {
 public:
  void Cancel() { cancelled_.store(true); }
  bool cancelled() const { return cancelled_.load(); }

 private:
  std::atomic<bool> cancelled_ = false;
};

}  // namespace pallwick::actions

#pragma once
// How many readers read ahead, chosen by the pace they achieve: listings handed to the walk per second,
// over windows of a few milliseconds. Where the platform reads a process's directories one at a time,
// more readers only queue behind each other, and the walk waits more the more of them there are;
// so a reader is added only while the pace rises with it and given back when the pace does without.
//
// It starts with a few readers and tries one more after each window while the walk has waited for a
// listing and the last one added paid (the pace rose by the gain); a reader that did not pay is given
// back. Once settled it tries a neighbour every so many windows, one more and one fewer in turn (one
// more at once when the walk starts to wait), and moves when the pace says so, so that a walk whose
// platform changes pace on the way is followed.
// Fewer are kept, and fewer still tried, while the pace stays within a tolerance of where they started.

#include <cstddef>
#include <cstdint>

#include "component/ports/steady_clock.h"

namespace pallwick {

class ReaderCount {
 public:
  struct Tuning {
    std::size_t first = 1;  // readers at the start
    std::size_t most = 8;
    // A window ends once it has seen both this many listings and this much time.
    std::size_t window_listings = 48;
    std::uint64_t window_microseconds = 20000;
    // The part by which one reader more must raise the pace to be kept, and the part of it that
    // giving readers back may lose.
    double gain = 0.06;
    double tolerance = 0.03;
    // Windows at a settled count before a neighbour is tried.
    std::size_t settled_windows = 8;
  };

  ReaderCount(SteadyClock& clock, Tuning tuning);

  std::size_t Readers() const { return readers_; }
  // One listing handed to the walk now; `waited` when the walk had to wait for it or read it itself
  // because no reader had.
  void Delivered(bool waited);

 private:
  enum class Trial { None, More, Fewer };
  void Decide(double pace, bool waited);
  void Try(Trial trial, double pace);
  void Settle();

  SteadyClock& clock_;
  const Tuning tuning_;
  std::size_t readers_;
  bool started_ = false;
  std::uint64_t window_start_ = 0;
  std::size_t window_listings_ = 0;
  bool window_waited_ = false;
  bool waited_before_ = false;  // in the window before
  Trial trial_ = Trial::None;
  double pace_before_ = 0;  // of the count before the trial; of the count fewer started from
  std::size_t settled_ = 0;  // windows since the count settled
  bool more_next_ = true;  // which neighbour a settled count tries next
};

}  // namespace pallwick

/*
 * Counts the listings handed to the walk in windows and turns each finished window into a pace,
 * from which the number of readers is chosen. Delivered gathers a window and passes its pace to
 * Decide, which judges the running trial or picks a new one through Try and Settle. The members
 * are changed without a lock, so calls must not overlap.
 */
#include "component/files/reader_count.h"

#include <algorithm>

namespace pallwick {

// A first window with the walk waiting tries one more at once: the count starts small.
ReaderCount::ReaderCount(SteadyClock& clock, Tuning tuning)
    : clock_(clock),
      tuning_(tuning),
      readers_(std::max<std::size_t>(1, std::min(tuning.first, tuning.most))),
      settled_(tuning.settled_windows) {}

void ReaderCount::Delivered(bool waited) {
  const std::uint64_t now = clock_.NowMicroseconds();
  if (!started_) {
    started_ = true;
    window_start_ = now;
  }
  ++window_listings_;
  window_waited_ = window_waited_ || waited;
  // A clock that steps back counts as no time, since the unsigned difference would wrap to a huge
  // value.
  const std::uint64_t elapsed = now > window_start_ ? now - window_start_ : 0;
  if (window_listings_ < tuning_.window_listings || elapsed < tuning_.window_microseconds || elapsed == 0) return;
  const double pace = static_cast<double>(window_listings_) / static_cast<double>(elapsed);
  const bool window_waited = window_waited_;
  window_start_ = now;
  window_listings_ = 0;
  window_waited_ = false;
  Decide(pace, window_waited);
  // Set only after Decide, which compares this window with the one before.
  waited_before_ = window_waited;
}

void ReaderCount::Decide(double pace, bool waited) {
  const double gain = 1 + tuning_.gain;
  switch (trial_) {
    case Trial::More:
      // With a gain of 0.06, a pace of 48 listings per window must pass 50.88 in equal time: 51
      // keeps the reader, 50 gives it back.
      if (pace <= pace_before_ * gain) {
        --readers_;
        return Settle();
      }
      if (waited && readers_ < tuning_.most) return Try(Trial::More, pace);
      return Settle();
    case Trial::Fewer:
      if (pace < pace_before_ * (1 - tuning_.tolerance)) {
        ++readers_;
        return Settle();
      }
      if (readers_ > 1) {
        // The starting pace stays, so small losses over several steps cannot add up beyond the
        // tolerance.
        --readers_;  // measured against the pace where fewer started
        return;
      }
      return Settle();
    case Trial::None: {
      const bool began_waiting = waited && !waited_before_;
      if (++settled_ < tuning_.settled_windows && !began_waiting) return;
      const bool more = waited && readers_ < tuning_.most;
      const bool fewer = readers_ > 1;
      if (more && (more_next_ || !fewer || began_waiting)) {
        more_next_ = false;
        return Try(Trial::More, pace);
      }
      if (fewer) {
        more_next_ = true;
        return Try(Trial::Fewer, pace);
      }
      settled_ = 0;
      return;
    }
  }
}

void ReaderCount::Try(Trial trial, double pace) {
  trial_ = trial;
  pace_before_ = pace;
  if (trial == Trial::More)
    ++readers_;
  else
    --readers_;
}

void ReaderCount::Settle() {
  trial_ = Trial::None;
  settled_ = 0;
}

}  // namespace pallwick

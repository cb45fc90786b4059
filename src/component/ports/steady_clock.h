#pragma once
// The port to a clock that never goes back, fine enough to time one directory listing: what reading
// ahead measures the pace of its readers by. Tests give a simulated one that moves only when told.

#include <cstdint>

namespace pallwick {

class SteadyClock {
 public:
  // Microseconds from any fixed start.
  virtual std::uint64_t NowMicroseconds() = 0;

 protected:
  ~SteadyClock() = default;
};

}  // namespace pallwick

#pragma once
// The steady clock on the platform's performance counter, whose frequency is fixed at boot. The tick
// count would do for the scan's progress, but it moves in steps of up to 16 ms: longer than a window
// of listings.

#include <windows.h>

#include <cstdint>

#include "component/ports/steady_clock.h"

namespace pallwick::win32 {

class PerformanceClock final : public SteadyClock {
 public:
  std::uint64_t NowMicroseconds() override {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    const auto ticks = static_cast<std::uint64_t>(count.QuadPart);
    const auto per_second = static_cast<std::uint64_t>(frequency.QuadPart);
    return ticks / per_second * 1000000 + ticks % per_second * 1000000 / per_second;
  }
};

}  // namespace pallwick::win32

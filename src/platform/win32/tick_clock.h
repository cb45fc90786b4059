#pragma once
// The scan's clock on the platform's tick count, which never wraps in a process's lifetime.

#include <windows.h>

#include "scan/scan_walk.h"

namespace pallwick::win32 {

class TickClock final : public scan::Clock {
 public:
  std::uint64_t NowMs() override { return GetTickCount64(); }
};

}  // namespace pallwick::win32

#include <cmath>

#include "changes/snapshot.h"

namespace pallwick::changes {

namespace {
constexpr double kTicksPerDay = 864'000'000'000.0;
constexpr double kDaysFrom1601To1899 = 109'205;  // 1601-01-01 to 1899-12-30, the automation date's zero
constexpr double kMostTicks = 9.2e18;
}  // namespace

// An automation date before its zero counts its whole days backwards but its time of day forwards.
Ticks TicksOf(Date date) {
  if (!std::isfinite(date.serial)) return 0;
  const double whole = std::trunc(date.serial);
  const double days = whole + std::fabs(date.serial - whole) + kDaysFrom1601To1899;
  const double ticks = std::round(days * kTicksPerDay);
  if (ticks > kMostTicks) return static_cast<Ticks>(kMostTicks);
  if (ticks < -kMostTicks) return static_cast<Ticks>(-kMostTicks);
  return static_cast<Ticks>(ticks);
}

Date DateOf(Ticks ticks) {
  const double days = static_cast<double>(ticks) / kTicksPerDay - kDaysFrom1601To1899;
  if (days >= 0) return Date{days};
  const double whole = std::floor(days);
  return Date{whole - (days - whole)};
}

}  // namespace pallwick::changes

#include "platform/win32/file_time.h"

#include "platform/win32/raii.h"

#include <cmath>
#include <cstdint>

namespace pallwick::win32 {

namespace {
constexpr double kTicksPerDay = 864e9;  // 100-nanosecond ticks
// 1899-12-30, day 0 of automation dates, in ticks since 1601-01-01.
constexpr std::int64_t kAutomationEpoch = 94353120000000000;

std::int64_t Ticks(const FILETIME& time) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                   time.dwLowDateTime);
}

// Before day 0 an automation date counts whole days backwards but the time of day forwards:
// -1.25 is 1899-12-29 06:00.
double AutomationSerial(double days) {
  const double whole = std::floor(days);
  return whole >= 0 ? days : whole - (days - whole);
}
}  // namespace

LocalTimeZone::LocalTimeZone() : zone_{}, known_(GetTimeZoneInformation(&zone_) != TIME_ZONE_ID_INVALID) {}

LocalTimeZone RecentTimeZone::Current() {
  constexpr ULONGLONG kLifetimeMs = 1000;
  const ULONGLONG now = GetTickCount64();
  Locked hold(lock_);
  if (!zone_ || now - looked_up_ >= kLifetimeMs) {
    zone_.emplace();
    looked_up_ = now;
  }
  return *zone_;
}

Date LocalTimeZone::AutomationDate(const FILETIME& utc) const {
  std::int64_t ticks = Ticks(utc);
  SYSTEMTIME utc_parts;
  SYSTEMTIME local_parts;
  FILETIME local;
  // The conversion works in whole milliseconds; only the zone's offset is taken from it.
  if (FileTimeToSystemTime(&utc, &utc_parts) &&
      SystemTimeToTzSpecificLocalTime(known_ ? &zone_ : nullptr, &utc_parts, &local_parts) &&
      SystemTimeToFileTime(&local_parts, &local)) {
    FILETIME utc_ms;
    if (SystemTimeToFileTime(&utc_parts, &utc_ms)) ticks += Ticks(local) - Ticks(utc_ms);
  }
  return Date{AutomationSerial(static_cast<double>(ticks - kAutomationEpoch) / kTicksPerDay)};
}

}  // namespace pallwick::win32

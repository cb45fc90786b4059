#pragma once
// File times as the automation dates scripts read.

#include <windows.h>

#include <optional>

#include "component/base/value.h"

namespace pallwick::win32 {

// The local time zone, looked up once: asking the platform for it with every conversion costs as
// much as listing the entry the time belongs to.
class LocalTimeZone {
 public:
  LocalTimeZone();
  // A file time (UTC) as an automation date in local time, with the daylight-saving rule in force on
  // that date rather than today's.
  Date AutomationDate(const FILETIME& utc) const;

 private:
  TIME_ZONE_INFORMATION zone_;
  bool known_;
};

// The local time zone of the last second: a lookup reads the system's zone settings, which costs as
// much as reading a small directory, and a tree walk reads thousands of directories a second. A change
// of the zone shows in every listing that starts a second or more after it. Listings read on several
// threads at once share it: each takes its own copy.
class RecentTimeZone {
 public:
  LocalTimeZone Current();

 private:
  SRWLOCK lock_ = SRWLOCK_INIT;
  std::optional<LocalTimeZone> zone_;
  ULONGLONG looked_up_ = 0;  // GetTickCount64 of the lookup
};

}  // namespace pallwick::win32

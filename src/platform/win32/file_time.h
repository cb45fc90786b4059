#pragma once
// File times as the automation dates scripts read.

#include <windows.h>

#include "component/value.h"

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

}  // namespace pallwick::win32

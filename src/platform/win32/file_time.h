#pragma once
// File times as the automation dates scripts read.

#include <windows.h>

#include "component/value.h"

namespace pallwick::win32 {

// A file time (UTC) as an automation date in local time, with the daylight-saving rule in force on
// that date rather than today's.
Date LocalAutomationDate(const FILETIME& utc);

}  // namespace pallwick::win32

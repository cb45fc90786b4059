#pragma once
// The Watch object's settings as a client assigns them: those it shares with Scan converted and
// refused as Scan's are, and its own the same way.

#include <windows.h>
#include <oaidl.h>

#include "automation/scan/scan_settings.h"
#include "component/base/outcome.h"
#include "watch/watcher.h"

namespace pallwick::automation {

struct WatchObjectSettings {
  ScanSettings scan;  // Filter, ExcludeDirectories, IncludeHidden and Kind, as Scan holds them
  bool subdirectories = true;
  std::int32_t settle_ms = 1000;
  std::int32_t rescan_ms = 60000;

  // What a watcher started now watches with.
  watch::WatchSettings Watched() const;
};

namespace assign_watch {
Status Filter(WatchObjectSettings& settings, const VARIANT& value);
Status ExcludeDirectories(WatchObjectSettings& settings, const VARIANT& value);
Status IncludeHidden(WatchObjectSettings& settings, const VARIANT& value);
Status Kind(WatchObjectSettings& settings, const VARIANT& value);
Status Subdirectories(WatchObjectSettings& settings, const VARIANT& value);
Status SettleTime(WatchObjectSettings& settings, const VARIANT& value);
Status RescanInterval(WatchObjectSettings& settings, const VARIANT& value);
}  // namespace assign_watch

}  // namespace pallwick::automation

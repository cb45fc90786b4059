#pragma once
// The Scan object's settings as a client assigns them: each value converted the platform's way
// (VariantChangeType), then checked by the walk's own rules. A value that fails either is a failure of
// the assignment naming the setting and what it takes, and the setting keeps its old value.

#include <windows.h>
#include <oaidl.h>

#include "component/base/outcome.h"
#include "scan/scan_walk.h"

namespace pallwick::automation {

struct ScanSettings {
  scan::Settings walk;
  // The pattern lists as the client wrote them, for reading back.
  Text filter = u"*";
  Text exclude_directories;
  bool raw_csv = false;  // the export's text fields as they are, without the guard against formulas
};

// The settings' assignments of a value (not a reference to one); each answers the failure the call
// reports, or leaves `settings` changed.
namespace assign {
Status Filter(ScanSettings& settings, const VARIANT& value);
Status ExcludeDirectories(ScanSettings& settings, const VARIANT& value);
Status MaxDepth(ScanSettings& settings, const VARIANT& value);
Status MinSize(ScanSettings& settings, const VARIANT& value);
Status MaxSize(ScanSettings& settings, const VARIANT& value);
Status ModifiedAfter(ScanSettings& settings, const VARIANT& value);
Status ModifiedBefore(ScanSettings& settings, const VARIANT& value);
Status IncludeHidden(ScanSettings& settings, const VARIANT& value);
Status Kind(ScanSettings& settings, const VARIANT& value);
Status Sorted(ScanSettings& settings, const VARIANT& value);
Status DirectoryTotals(ScanSettings& settings, const VARIANT& value);
Status FollowLinks(ScanSettings& settings, const VARIANT& value);
Status ProgressInterval(ScanSettings& settings, const VARIANT& value);
Status RawCsv(ScanSettings& settings, const VARIANT& value);
}  // namespace assign

}  // namespace pallwick::automation

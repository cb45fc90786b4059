#pragma once
// The Scan object's settings as a client assigns them: each value converted the platform's way
// (VariantChangeType), then checked by the walk's own rules. A value that fails either is a failure of
// the assignment naming the setting and what it takes, and the setting keeps its old value.

#include <windows.h>
#include <oaidl.h>

#include "component/base/outcome.h"
#include "actions/tree_settings.h"
#include "scan/scan_walk.h"

namespace pallwick::automation {

struct ScanSettings {
  scan::Settings walk;
  // The pattern lists as the client wrote them, for reading back.
  Text filter = u"*";
  Text exclude_directories;
  bool raw_csv = false;  // the export's text fields as they are, without the guard against formulas
  actions::TreeRules tree;  // of CopyTree, MoveTree and DeleteTree
  Text log_path;            // where the tree actions write their decisions; empty: nowhere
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
Status WhatIf(ScanSettings& settings, const VARIANT& value);
Status Overwrite(ScanSettings& settings, const VARIANT& value);
Status Purge(ScanSettings& settings, const VARIANT& value);
Status RemoveEmptyDirectories(ScanSettings& settings, const VARIANT& value);
Status Retries(ScanSettings& settings, const VARIANT& value);
Status RetryWait(ScanSettings& settings, const VARIANT& value);
Status LogPath(ScanSettings& settings, const VARIANT& value);
}  // namespace assign

}  // namespace pallwick::automation

/*
 * Routes each client value to the field it sets: a converter chosen by the field's type gets that
 * field and the value, and its Status is returned unchanged. What steers the walk goes to
 * settings.walk, the rules of tree actions to settings.tree, and the rest to ScanSettings itself.
 * The quoted name goes along so that a failure can say which setting was refused.
 */
#include "automation/scan/scan_settings.h"

#include "automation/shared/setting_conversions.h"
#include "scan/scan_walk.h"

namespace pallwick::automation {

using setting::Moment;
using setting::Path;
using setting::Patterns;
using setting::Size;
using setting::Switch;
using setting::Whole;

namespace assign {
Status Filter(ScanSettings& settings, const VARIANT& value) {
  // Both forms are handed over together, the text for reading back and the patterns the walk uses,
  // because a client must not read back a filter that the walk does not apply.
  return Patterns(settings.filter, settings.walk.filter, value, u"Filter");
}
Status ExcludeDirectories(ScanSettings& settings, const VARIANT& value) {
  return Patterns(settings.exclude_directories, settings.walk.exclude_directories, value, u"ExcludeDirectories");
}
Status MaxDepth(ScanSettings& settings, const VARIANT& value) {
  // A whole number comes with a check of its own, so a value out of range is refused at the
  // assignment and not later, when a walk starts.
  return Whole(settings.walk.max_depth, value, u"MaxDepth", scan::check::MaxDepth);
}
Status MinSize(ScanSettings& settings, const VARIANT& value) {
  // Each bound is handed over without the other, so a client may assign the two in either order.
  return Size(settings.walk.min_size, value, u"MinSize");
}
Status MaxSize(ScanSettings& settings, const VARIANT& value) {
  return Size(settings.walk.max_size, value, u"MaxSize");
}
Status ModifiedAfter(ScanSettings& settings, const VARIANT& value) {
  return Moment(settings.walk.modified_after, value, u"ModifiedAfter");
}
Status ModifiedBefore(ScanSettings& settings, const VARIANT& value) {
  return Moment(settings.walk.modified_before, value, u"ModifiedBefore");
}
Status IncludeHidden(ScanSettings& settings, const VARIANT& value) {
  return Switch(settings.walk.include_hidden, value, u"IncludeHidden");
}
Status Kind(ScanSettings& settings, const VARIANT& value) {
  return Whole(settings.walk.kind, value, u"Kind", scan::check::Kind);
}
Status Sorted(ScanSettings& settings, const VARIANT& value) {
  return Switch(settings.walk.sorted, value, u"Sorted");
}
Status DirectoryTotals(ScanSettings& settings, const VARIANT& value) {
  return Switch(settings.walk.directory_totals, value, u"DirectoryTotals");
}
Status FollowLinks(ScanSettings& settings, const VARIANT& value) {
  return Switch(settings.walk.follow_links, value, u"FollowLinks");
}
Status ProgressInterval(ScanSettings& settings, const VARIANT& value) {
  // The field counts milliseconds and nothing is scaled here: 250 asks for a quarter of a second.
  return Whole(settings.walk.progress_interval_ms, value, u"ProgressInterval", scan::check::ProgressInterval);
}
// Kept outside the walk's settings because it changes how text is written, not what is found;
// RunTreeAction reads it as well, for its ports.
Status RawCsv(ScanSettings& settings, const VARIANT& value) { return Switch(settings.raw_csv, value, u"RawCsv"); }
Status WhatIf(ScanSettings& settings, const VARIANT& value) { return Switch(settings.tree.what_if, value, u"WhatIf"); }
Status Overwrite(ScanSettings& settings, const VARIANT& value) {
  // Checked by the actions' rules and not the walk's, since only tree actions use the fields of
  // settings.tree.
  return Whole(settings.tree.overwrite, value, u"Overwrite", actions::check::Overwrite);
}
Status Purge(ScanSettings& settings, const VARIANT& value) { return Switch(settings.tree.purge, value, u"Purge"); }
Status RemoveEmptyDirectories(ScanSettings& settings, const VARIANT& value) {
  return Switch(settings.tree.remove_empty_directories, value, u"RemoveEmptyDirectories");
}
Status Retries(ScanSettings& settings, const VARIANT& value) {
  return Whole(settings.tree.retries, value, u"Retries", actions::check::Retries);
}
Status RetryWait(ScanSettings& settings, const VARIANT& value) {
  return Whole(settings.tree.retry_wait_ms, value, u"RetryWait", actions::check::RetryWait);
}
// Nothing is created here. RunTreeAction makes the file, so a path where none can be made is
// reported by that call.
Status LogPath(ScanSettings& settings, const VARIANT& value) { return Path(settings.log_path, value, u"LogPath"); }
}  // namespace assign

}  // namespace pallwick::automation

/*
 * Turns what a client assigns to a watch into checked settings, and those settings into the form a
 * watcher takes. The assigners for settings shared with Scan pass the nested scan settings on to
 * Scan's own assigners, so both objects convert and refuse alike; the other three convert into the
 * watch's own fields.
 */
#include "automation/watch/watch_settings.h"

#include "automation/shared/setting_conversions.h"

namespace pallwick::automation {

watch::WatchSettings WatchObjectSettings::Watched() const {
  watch::WatchSettings watched;
  watched.walk = scan.walk;
  watched.subdirectories = subdirectories;
  // The cast keeps the value only if the signed field is not negative: 1000 stays 1000, but -1
  // would become 4294967295 ms.
  watched.settle_ms = static_cast<std::uint32_t>(settle_ms);
  watched.rescan_ms = static_cast<std::uint32_t>(rescan_ms);
  return watched;
}

namespace assign_watch {
Status Filter(WatchObjectSettings& settings, const VARIANT& value) { return assign::Filter(settings.scan, value); }
Status ExcludeDirectories(WatchObjectSettings& settings, const VARIANT& value) {
  return assign::ExcludeDirectories(settings.scan, value);
}
Status IncludeHidden(WatchObjectSettings& settings, const VARIANT& value) {
  return assign::IncludeHidden(settings.scan, value);
}
Status Kind(WatchObjectSettings& settings, const VARIANT& value) { return assign::Kind(settings.scan, value); }
Status Subdirectories(WatchObjectSettings& settings, const VARIANT& value) {
  return setting::Switch(settings.subdirectories, value, u"Subdirectories");
}
Status SettleTime(WatchObjectSettings& settings, const VARIANT& value) {
  // The range rule comes from the watcher's own check, passed in as a function, so no limit is
  // repeated here.
  return setting::Whole(settings.settle_ms, value, u"SettleTime", watch::check::SettleTime);
}
Status RescanInterval(WatchObjectSettings& settings, const VARIANT& value) {
  return setting::Whole(settings.rescan_ms, value, u"RescanInterval", watch::check::RescanInterval);
}
}  // namespace assign_watch

}  // namespace pallwick::automation

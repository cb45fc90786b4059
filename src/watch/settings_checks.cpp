// Each of the watch's own settings' checks, made when a client assigns it.

#include "component/base/failures.h"
#include "watch/watcher.h"

namespace pallwick::watch::check {

namespace {
ErrorRecord Refused(std::u16string_view description) {
  return ErrorRecord{failure::kInvalidArgument, Text(description), Text(kErrorSource)};
}
}  // namespace

Status SettleTime(std::int32_t milliseconds) {
  if (milliseconds < 0) return Refused(u"SettleTime must be a number of milliseconds of 0 or more");
  return Succeeded();
}

Status RescanInterval(std::int32_t milliseconds) {
  if (milliseconds < 0) return Refused(u"RescanInterval must be 0 (no rescans) or a number of milliseconds");
  return Succeeded();
}

}  // namespace pallwick::watch::check

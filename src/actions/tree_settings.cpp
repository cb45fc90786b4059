// Each tree setting's check, made when a client assigns it.

#include "actions/tree_settings.h"

#include "component/base/failures.h"

namespace pallwick::actions::check {

namespace {
ErrorRecord Refused(std::u16string_view description) {
  return ErrorRecord{failure::kInvalidArgument, Text(description), Text(kErrorSource)};
}
}  // namespace

Status Overwrite(std::int32_t mode) {
  // The modes run from 0 to 3 without gaps, so testing both ends is enough; a new mode must widen
  // this range and the message.
  if (mode < overwrite::kNever || mode > overwrite::kAlways)
    return Refused(u"Overwrite must be 0 (never), 1 (when newer), 2 (when size or time differ) or 3 (always)");
  return Succeeded();
}

Status Retries(std::int32_t retries) {
  // 0 is valid: Tries::Make then returns its first result, in use or not.
  if (retries < 0) return Refused(u"Retries must be 0 or more");
  return Succeeded();
}

Status RetryWait(std::int32_t milliseconds) {
  // With 0, Tries makes its next try without pausing.
  if (milliseconds < 0) return Refused(u"RetryWait must be a number of milliseconds of 0 or more");
  return Succeeded();
}

}  // namespace pallwick::actions::check

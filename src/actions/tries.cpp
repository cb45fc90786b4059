/*
 * Repeats a change while it reports its file in use, pausing between tries and giving up on a
 * cancel.
 */
#include "actions/tries.h"

#include <algorithm>

#include "component/base/failures.h"

namespace pallwick::actions {

namespace {
constexpr std::int32_t kUserInterrupt = 18;
// A cancel is seen within this long of a wait.
constexpr std::int32_t kWaitSliceMs = 50;
}  // namespace

ChangeResult CancelledChange() {
  return ChangeResult{ChangeResult::Kind::kCancelled,
                      ErrorRecord{kUserInterrupt, u"The action was cancelled", Text(kErrorSource)}};
}

void Tries::WaitUnlessCancelled() const {
  // The cancel is read before each slice: 120 ms is waited as 50, 50 and 20.
  for (std::int32_t left = wait_ms_; left > 0 && !control_.cancelled(); left -= kWaitSliceMs)
    pause_.Wait(static_cast<std::uint32_t>(std::min(left, kWaitSliceMs)));
}

ChangeResult Tries::Make(const std::function<ChangeResult()>& change, std::uint32_t& retried) const {
  for (std::int32_t tried = 0;; ++tried) {
    if (control_.cancelled()) return CancelledChange();
    ChangeResult result = change();
    // With 2 retries, the third result (tried is 2) is returned even if still in use.
    if (result.kind != ChangeResult::Kind::kInUse || tried >= retries_) return result;
    ++retried;
    WaitUnlessCancelled();
  }
}

}  // namespace pallwick::actions

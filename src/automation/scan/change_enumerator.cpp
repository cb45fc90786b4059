/*
 * Walks the finished list of changes that the results hold, wrapping a change in a COM object only
 * when it is fetched. Calls share the lock of the Scan behind the results.
 */
#include "automation/scan/change_enumerator.h"

#include "automation/scan/change_object.h"
#include "automation/scan/change_results_object.h"
#include "automation/scan/scan_object.h"

namespace pallwick::automation {

ReentrantLock& ChangeEnumerator::calls() { return results_->scan().calls(); }

HRESULT ChangeEnumerator::Fetch(VARIANT& element, bool& fetched) {
  const auto& held = results_->changes();
  fetched = position_ < held.size();
  if (!fetched) return S_OK;
  IChange* made = ChangeObject::New(held[position_]).Detach();
  ++position_;
  V_VT(&element) = VT_DISPATCH;
  V_DISPATCH(&element) = made;
  return S_OK;
}

HRESULT ChangeEnumerator::Advance(ULONG count) {
  const std::size_t size = results_->changes().size();
  // Compared with what is left, so a huge count cannot overflow the sum: with 5 changes at
  // position 3, a count of 4 exceeds 2 and stops at 5.
  const bool past = count > size - position_;
  position_ = past ? size : position_ + count;
  return past ? S_FALSE : S_OK;
}

HRESULT ChangeEnumerator::Restart() {
  position_ = 0;
  return S_OK;
}

HRESULT ChangeEnumerator::Copy(IEnumVARIANT** result) {
  *result = ChangeEnumerator::New(results_, position_).Detach();
  return S_OK;
}

}  // namespace pallwick::automation

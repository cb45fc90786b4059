/*
 * Holds the outcome of one comparison and answers the client's questions about it. The comparison
 * fills it through Failed and Complete, and afterwards the getters only read. Client calls run
 * under the lock of the Scan that made the results, so they take turns with calls on that Scan and
 * on the enumerators.
 */
#include "automation/scan/change_results_object.h"

#include <algorithm>

#include "automation/scan/change_enumerator.h"
#include "automation/scan/scan_entry_object.h"
#include "automation/scan/scan_object.h"
#include "automation/shared/property_values.h"
#include "com/variant_value.h"

namespace pallwick::automation {

// Reads the state through scan_, not through the parameter, which has been moved from by then.
// This relies on scan_ being declared before failures_.
ChangeResultsObject::ChangeResultsObject(Microsoft::WRL::ComPtr<ScanObject> scan)
    : scan_(std::move(scan)), failures_(CollectionObject::New(scan_->state())) {}

// The one way into the client-facing members here: it runs the body under the Scan's lock.
template <class Body>
HRESULT ChangeResultsObject::Serialised(Body&& body) {
  return SerialCall(this, scan_->calls(), body);
}

HRESULT ChangeResultsObject::NewEnum(IUnknown** result) {
  return Serialised([&]() -> HRESULT {
    if (!result) return E_POINTER;
    *result = ChangeEnumerator::New(this).Detach();
    return S_OK;
  });
}

// Counts afresh on each call, so a read costs one pass over the changes. The result is a double to
// suit the getters.
double ChangeResultsObject::CountOf(changes::ChangeKind kind) const {
  return static_cast<double>(std::count_if(changes_.begin(), changes_.end(),
                                           [kind](const changes::Change& change) { return change.kind == kind; }));
}

HRESULT ChangeResultsObject::get_Added(double* result) {
  return Serialised([&] { return Copy(CountOf(changes::ChangeKind::kAdded), result); });
}
HRESULT ChangeResultsObject::get_Removed(double* result) {
  return Serialised([&] { return Copy(CountOf(changes::ChangeKind::kRemoved), result); });
}
HRESULT ChangeResultsObject::get_Modified(double* result) {
  return Serialised([&] { return Copy(CountOf(changes::ChangeKind::kModified), result); });
}
HRESULT ChangeResultsObject::get_Moved(double* result) {
  return Serialised([&] { return Copy(CountOf(changes::ChangeKind::kMoved), result); });
}
HRESULT ChangeResultsObject::get_Cancelled(VARIANT_BOOL* result) {
  return Serialised([&] { return Copy(Boolean(cancelled_), result); });
}
HRESULT ChangeResultsObject::get_Finished(VARIANT_BOOL* result) {
  return Serialised([&] { return Copy(Boolean(finished_), result); });
}

// The client gets the live collection, not a copy, with a reference of its own to release.
HRESULT ChangeResultsObject::get_Failures(IDispatch** result) {
  return Serialised([&] {
    if (!result) return E_POINTER;
    *result = static_cast<ICollection*>(failures_.Get());
    (*result)->AddRef();
    return S_OK;
  });
}

HRESULT ChangeResultsObject::InterfaceSupportsErrorInfo(REFIID iid) {
  return iid == kIidChangeResults ? S_OK : S_FALSE;
}

// The collection holds the failure as an object, as a scan's results do.
void ChangeResultsObject::Failed(const scan::Failure& failure) {
  ScanFailureObject::AddTo(*failures_.Get(), failure);
}

// The only place that sets finished_, so results that never get here keep an empty list and report
// False.
void ChangeResultsObject::Complete(std::vector<changes::Change> told) {
  changes_ = std::move(told);
  finished_ = true;
}

}  // namespace pallwick::automation

/*
 * Answers a client's questions about one tree action. Failed adds to the collection while the
 * action runs and Counted stores all the counts at once at its end; the property getters only read
 * them. Those getters go through Serialised, which takes the scan object's lock, so they wait for
 * other calls that hold it.
 */
#include "automation/scan/tree_results_object.h"

#include "automation/scan/scan_entry_object.h"
#include "automation/scan/scan_object.h"
#include "automation/shared/property_values.h"

namespace pallwick::automation {

// The scan_ member is declared before failures_ and so is filled first; the collection must be
// made from it, as the parameter has been moved from by then.
TreeResultsObject::TreeResultsObject(Microsoft::WRL::ComPtr<ScanObject> scan)
    : scan_(std::move(scan)), failures_(CollectionObject::New(scan_->state())) {}

template <class Body>
HRESULT TreeResultsObject::Serialised(Body&& body) {
  return SerialCall(this, scan_->calls(), body);
}

HRESULT TreeResultsObject::get_FilesDone(double* result) {
  return Serialised([&] { return Copy(counts_.files_done, result); });
}
HRESULT TreeResultsObject::get_BytesDone(double* result) {
  // Counts leave as Double because a Long ends at 2,147,483,647, and a copy of 3,000,000,000 bytes
  // would not fit.
  return Serialised([&] { return Copy(counts_.bytes_done, result); });
}
HRESULT TreeResultsObject::get_FilesSkipped(double* result) {
  return Serialised([&] { return Copy(counts_.files_skipped, result); });
}
HRESULT TreeResultsObject::get_DirectoriesCreated(double* result) {
  return Serialised([&] { return Copy(counts_.directories_created, result); });
}
HRESULT TreeResultsObject::get_DirectoriesRemoved(double* result) {
  return Serialised([&] { return Copy(counts_.directories_removed, result); });
}
HRESULT TreeResultsObject::get_FilesPurged(double* result) {
  return Serialised([&] { return Copy(counts_.files_purged, result); });
}
HRESULT TreeResultsObject::get_Cancelled(VARIANT_BOOL* result) {
  return Serialised([&] { return Copy(Boolean(counts_.cancelled), result); });
}
HRESULT TreeResultsObject::get_Finished(VARIANT_BOOL* result) {
  return Serialised([&] { return Copy(Boolean(counts_.finished), result); });
}

HRESULT TreeResultsObject::get_Failures(IDispatch** result) {
  return Serialised([&] {
    // Each call hands out the same collection with a reference added, which the client must
    // release.
    if (!result) return E_POINTER;
    *result = static_cast<ICollection*>(failures_.Get());
    (*result)->AddRef();
    return S_OK;
  });
}

// S_FALSE means no here but is still a success code, so a caller must compare with S_OK and not
// test with FAILED.
HRESULT TreeResultsObject::InterfaceSupportsErrorInfo(REFIID iid) { return iid == kIidTreeResults ? S_OK : S_FALSE; }

// The collection holds the failure as an object, as a scan's results do.
void TreeResultsObject::Failed(const scan::Failure& failure) { ScanFailureObject::AddTo(*failures_.Get(), failure); }

}  // namespace pallwick::automation

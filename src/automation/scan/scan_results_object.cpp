/*
 * Holds a root and settings fixed at creation, starts enumerations of them and keeps what the
 * latest run found. A run calls Begin, then reports through Failed and Found, and the properties
 * read what these left. Calls are serialised by the scan object's lock, not one of their own, so
 * they cannot interleave with its walks.
 */
#include "automation/scan/scan_results_object.h"

#include "automation/scan/scan_entry_object.h"
#include "automation/scan/scan_enumerator.h"
#include "automation/scan/scan_object.h"
#include "automation/shared/property_values.h"
#include "com/error_info.h"
#include "com/variant_value.h"
#include "component/base/failures.h"

namespace pallwick::automation {

ScanResultsObject::ScanResultsObject(Microsoft::WRL::ComPtr<ScanObject> scan, scan::Settings settings, Text root)
    : scan_(std::move(scan)),
      settings_(std::move(settings)),
      root_(std::move(root)),
      failures_(CollectionObject::New(scan_->state())) {}

template <class Body>
HRESULT ScanResultsObject::Serialised(Body&& body) {
  return SerialCall(this, scan_->calls(), body);
}

HRESULT ScanResultsObject::NewEnum(IUnknown** result) {
  return Serialised([&]() -> HRESULT {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (stepping_) return com::ReportFailure(Failure(failure::kInvalidArgument));
    *result = ScanEnumerator::New(this).Detach();
    return S_OK;
  });
}

HRESULT ScanResultsObject::get_FilesFound(double* result) {
  // The figures are those of the last summary stored, not a count made on this call.
  return Serialised([&] { return Copy(summary_.files_found, result); });
}
HRESULT ScanResultsObject::get_BytesFound(double* result) {
  return Serialised([&] { return Copy(summary_.bytes_found, result); });
}
HRESULT ScanResultsObject::get_DirectoriesFound(double* result) {
  return Serialised([&] { return Copy(summary_.directories_found, result); });
}
HRESULT ScanResultsObject::get_Cancelled(VARIANT_BOOL* result) {
  return Serialised([&] { return Copy(Boolean(summary_.cancelled), result); });
}
HRESULT ScanResultsObject::get_Finished(VARIANT_BOOL* result) {
  return Serialised([&] { return Copy(Boolean(summary_.finished), result); });
}

HRESULT ScanResultsObject::get_Failures(IDispatch** result) {
  return Serialised([&] {
    if (!result) return E_POINTER;
    *result = static_cast<ICollection*>(failures_.Get());
    (*result)->AddRef();
    return S_OK;
  });
}

HRESULT ScanResultsObject::InterfaceSupportsErrorInfo(REFIID iid) {
  return iid == kIidScanResults ? S_OK : S_FALSE;
}

void ScanResultsObject::Begin() {
  summary_ = {};
  failed_.clear();
  // A new collection instead of an emptied one, so a client still holding the earlier Failures
  // keeps its contents.
  failures_ = CollectionObject::New(scan_->state());
}

void ScanResultsObject::Restore(const Findings& findings) {
  Begin();
  for (const scan::Failure& failure : findings.failures) Failed(failure);
  // Comes last because Begin clears the summary. The failures are replayed through Failed, which
  // fills both lists and fires no event.
  summary_ = findings.summary;
}

// The collection holds the failure as an object, the way a client's Add would.
void ScanResultsObject::Failed(const scan::Failure& failure) {
  failed_.push_back(failure);
  ScanFailureObject::AddTo(*failures_.Get(), failure);
}

}  // namespace pallwick::automation

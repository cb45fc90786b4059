#pragma once
// The enumeration of a Scan's results (For Each): each Next pulls the next entries from a walk of its
// own, so nothing is held but the walk's current path and read-ahead window. Releasing it (`Exit For`)
// ends the walk and frees it; Reset walks anew.

#include <oaidl.h>
#include <wrl/client.h>

#include <memory>

#include "com/com_object.h"
#include "automation/scan/scan_run.h"

namespace pallwick::automation {

class ScanResultsObject;

class ScanEnumerator final : public com::ComObject<ScanEnumerator, com::Exposes<IEnumVARIANT, IID_IEnumVARIANT>> {
 public:
  explicit ScanEnumerator(Microsoft::WRL::ComPtr<ScanResultsObject> results);

  HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* elements, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  // A walk cannot be copied where it stands: the clone walks anew up to the same place, which the same
  // tree makes the same entry.
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** result) override;

 private:
  // The run under way ends under the lock of its scan object's calls: it leaves its findings there.
  ~ScanEnumerator() override;
  // One call of this enumerator, run whole with its scan object's calls.
  template <class Body>
  HRESULT Serialised(Body&& body);

  Microsoft::WRL::ComPtr<ScanResultsObject> results_;
  std::unique_ptr<ScanRun> run_;
  ULONG position_ = 0;  // the entries handed out or skipped by the run under way
};

}  // namespace pallwick::automation

#include "automation/scan/scan_enumerator.h"

#include "automation/scan/scan_entry_object.h"
#include "automation/scan/scan_object.h"
#include "automation/scan/scan_results_object.h"

namespace pallwick::automation {

ScanEnumerator::ScanEnumerator(Microsoft::WRL::ComPtr<ScanResultsObject> results)
    : results_(std::move(results)), run_(std::make_unique<ScanRun>(*results_.Get())) {}

ScanEnumerator::~ScanEnumerator() {
  ReentrantLock::Held held(results_->scan().calls());
  run_.reset();
}

template <class Body>
HRESULT ScanEnumerator::Serialised(Body&& body) {
  return SerialCall(this, results_->scan().calls(), body);
}

// The walk raises its events, and the client's handlers run, inside Next.
HRESULT ScanEnumerator::Next(ULONG count, VARIANT* elements, ULONG* fetched) {
  if (!elements || (count != 1 && !fetched)) return E_POINTER;
  ULONG done = 0;
  const HRESULT hr = Serialised([&]() -> HRESULT {
    for (; done < count && run_; ++done) {
      auto entry = run_->Next();
      if (!entry) break;
      VariantInit(&elements[done]);
      V_VT(&elements[done]) = VT_DISPATCH;
      V_DISPATCH(&elements[done]) = static_cast<IScanEntry*>(ScanEntryObject::New(std::move(*entry)).Detach());
    }
    position_ += done;
    return S_OK;
  });
  if (fetched) *fetched = done;
  if (FAILED(hr)) return hr;
  return done == count ? S_OK : S_FALSE;
}

HRESULT ScanEnumerator::Skip(ULONG count) {
  return Serialised([&]() -> HRESULT {
    for (ULONG skipped = 0; skipped < count; ++skipped, ++position_)
      if (!run_ || !run_->Next()) return S_FALSE;
    return S_OK;
  });
}

HRESULT ScanEnumerator::Reset() {
  return Serialised([&] {
    // The run under way ends (and leaves its findings) before the new one starts.
    run_.reset();
    position_ = 0;
    run_ = std::make_unique<ScanRun>(*results_.Get());
    return S_OK;
  });
}

HRESULT ScanEnumerator::Clone(IEnumVARIANT** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  return Serialised([&]() -> HRESULT {
    auto clone = ScanEnumerator::New(results_);
    if (HRESULT hr = clone->Skip(position_); FAILED(hr)) return hr;
    *result = clone.Detach();
    return S_OK;
  });
}

}  // namespace pallwick::automation

/*
 * Enumerates a scan while it runs: each fetch pulls the next entry from a ScanRun, so no list of
 * entries is kept here. Going back therefore means walking again, which Restart and Copy do.
 */
#include "automation/scan/scan_enumerator.h"

#include "automation/scan/scan_entry_object.h"
#include "automation/scan/scan_object.h"
#include "automation/scan/scan_results_object.h"

namespace pallwick::automation {

ScanEnumerator::ScanEnumerator(Microsoft::WRL::ComPtr<ScanResultsObject> results)
    : results_(std::move(results)), run_(std::make_unique<ScanRun>(*results_.Get())) {}

ScanEnumerator::~ScanEnumerator() {
  // Ending a run leaves its findings in the results, so it happens under the Scan's lock, not
  // whenever the last release comes.
  ReentrantLock::Held held(results_->scan().calls());
  run_.reset();
}

ReentrantLock& ScanEnumerator::calls() { return results_->scan().calls(); }

// The walk raises its events, and the client's handlers run, inside run_->Next().
HRESULT ScanEnumerator::Fetch(VARIANT& element, bool& fetched) {
  auto entry = run_ ? run_->Next() : std::nullopt;
  fetched = entry.has_value();
  if (!fetched) return S_OK;
  ++position_;
  IScanEntry* made = ScanEntryObject::New(std::move(*entry)).Detach();
  V_VT(&element) = VT_DISPATCH;
  V_DISPATCH(&element) = made;
  return S_OK;
}

HRESULT ScanEnumerator::Advance(ULONG count) {
  // Only entries really passed are counted: skipping 3 with 2 left adds 2 and returns S_FALSE.
  for (ULONG skipped = 0; skipped < count; ++skipped, ++position_)
    if (!run_ || !run_->Next()) return S_FALSE;
  return S_OK;
}

HRESULT ScanEnumerator::Restart() {
  // The run under way ends (and leaves its findings) before the new one starts.
  run_.reset();
  position_ = 0;
  run_ = std::make_unique<ScanRun>(*results_.Get());
  return S_OK;
}

// The clone starts its own walk and skips to this position, so copying after 100 entries walks
// those 100 again. A shorter second walk gives S_FALSE, which is no failure, and the clone is
// still returned.
HRESULT ScanEnumerator::Copy(IEnumVARIANT** result) {
  auto clone = ScanEnumerator::New(results_);
  if (HRESULT hr = clone->Skip(position_); FAILED(hr)) return hr;
  *result = clone.Detach();
  return S_OK;
}

}  // namespace pallwick::automation

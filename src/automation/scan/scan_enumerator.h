#pragma once
// The enumeration of a Scan's results (For Each): each Next pulls the next entries from a walk of its
// own, so nothing is held but the walk's current path and read-ahead window. Releasing it (`Exit For`)
// ends the walk and frees it; Reset walks anew. A walk raises its events inside Next (and Skip), and
// no call of the enumerator from there may touch the walk under way (serial_enumerator.h).

#include <oaidl.h>
#include <wrl/client.h>

#include <memory>

#include "automation/scan/scan_run.h"
#include "automation/shared/serial_enumerator.h"

namespace pallwick::automation {

class ScanResultsObject;

class ScanEnumerator final : public SerialEnumerator<ScanEnumerator> {
 public:
  explicit ScanEnumerator(Microsoft::WRL::ComPtr<ScanResultsObject> results);

 private:
  friend class SerialEnumerator<ScanEnumerator>;
  // The run under way ends under the lock of its scan object's calls: it leaves its findings there.
  ~ScanEnumerator() override;

  ReentrantLock& calls();
  HRESULT Fetch(VARIANT& element, bool& fetched);
  HRESULT Advance(ULONG count);
  HRESULT Restart();
  // A walk cannot be copied where it stands: the clone walks anew up to the same place, which the same
  // tree makes the same entry.
  HRESULT Copy(IEnumVARIANT** result);

  Microsoft::WRL::ComPtr<ScanResultsObject> results_;
  std::unique_ptr<ScanRun> run_;
  ULONG position_ = 0;  // the entries handed out or skipped by the run under way
};

}  // namespace pallwick::automation

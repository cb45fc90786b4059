#pragma once
// The result of one Changes call (dual _ChangeResults): the changes the comparison told, in the order
// told, their counts, the paths its walk could not read, and how it ended. It holds the changes only,
// never the snapshot or the tree; after a failed comparison it holds none and Finished is False.

#include <wrl/client.h>

#include <vector>

#include "automation/shared/interfaces.h"
#include "automation/tricks/collection_object.h"
#include "changes/change.h"
#include "com/com_object.h"
#include "com/dual.h"
#include "identity/guids.h"
#include "scan/csv_text.h"
#include "scan/scan_walk.h"

namespace pallwick::automation {

class ScanObject;

class ChangeResultsObject final
    : public com::ComObject<ChangeResultsObject, com::DualInterface<IChangeResults, kIidChangeResults>,
                            com::Exposes<ISupportErrorInfo, IID_ISupportErrorInfo>> {
 public:
  explicit ChangeResultsObject(Microsoft::WRL::ComPtr<ScanObject> scan);

  HRESULT STDMETHODCALLTYPE NewEnum(IUnknown** result) override;
  HRESULT STDMETHODCALLTYPE get_Added(double* result) override;
  HRESULT STDMETHODCALLTYPE get_Removed(double* result) override;
  HRESULT STDMETHODCALLTYPE get_Modified(double* result) override;
  HRESULT STDMETHODCALLTYPE get_Moved(double* result) override;
  HRESULT STDMETHODCALLTYPE get_Failures(IDispatch** result) override;
  HRESULT STDMETHODCALLTYPE get_Cancelled(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE get_Finished(VARIANT_BOOL* result) override;
  // In change_results_csv.cpp.
  HRESULT STDMETHODCALLTYPE WriteCsv(VARIANT* path, double* result) override;
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;

  ScanObject& scan() { return *scan_.Get(); }
  const std::vector<changes::Change>& changes() const { return changes_; }

  // Filled by the comparison before the client holds these results.
  void Failed(const scan::Failure& failure);
  void Complete(std::vector<changes::Change> told);
  void Cancelled() { cancelled_ = true; }
  // How WriteCsv writes the paths: as the Scan's RawCsv was when it made these results.
  void WritesCsvAs(scan::TextFields form) { csv_fields_ = form; }

 private:
  ~ChangeResultsObject() override = default;
  template <class Body>
  HRESULT Serialised(Body&& body);
  double CountOf(changes::ChangeKind kind) const;

  Microsoft::WRL::ComPtr<ScanObject> scan_;
  std::vector<changes::Change> changes_;
  Microsoft::WRL::ComPtr<CollectionObject> failures_;
  bool cancelled_ = false;
  bool finished_ = false;
  scan::TextFields csv_fields_ = scan::TextFields::kGuarded;
};

}  // namespace pallwick::automation

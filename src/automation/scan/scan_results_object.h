#pragma once
// The results of one Find (dual _ScanResults): the root and the settings as they were at that call,
// an enumeration that walks anew each time, and what its last enumeration found.

#include <wrl/client.h>

#include <vector>

#include "com/com_object.h"
#include "com/dual.h"
#include "automation/tricks/collection_object.h"
#include "identity/guids.h"
#include "automation/shared/interfaces.h"
#include "scan/scan_walk.h"

namespace pallwick::automation {

class ScanObject;

class ScanResultsObject final
    : public com::ComObject<ScanResultsObject, com::DualInterface<IScanResults, kIidScanResults>,
                       com::Exposes<ISupportErrorInfo, IID_ISupportErrorInfo>> {
 public:
  ScanResultsObject(Microsoft::WRL::ComPtr<ScanObject> scan, scan::Settings settings, Text root);

  HRESULT STDMETHODCALLTYPE NewEnum(IUnknown** result) override;
  HRESULT STDMETHODCALLTYPE get_FilesFound(double* result) override;
  HRESULT STDMETHODCALLTYPE get_BytesFound(double* result) override;
  HRESULT STDMETHODCALLTYPE get_DirectoriesFound(double* result) override;
  HRESULT STDMETHODCALLTYPE get_Failures(IDispatch** result) override;
  HRESULT STDMETHODCALLTYPE get_Cancelled(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE get_Finished(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;

  ScanObject& scan() { return *scan_.Get(); }
  const scan::Settings& settings() const { return settings_; }
  const Text& root() const { return root_; }

  // A run starts: what an earlier one found is forgotten.
  void Begin();
  // A run of these results is inside a step of its walk, where its handlers run: a new enumeration,
  // which would start the results again under it, is refused meanwhile.
  class Stepping {
   public:
    explicit Stepping(ScanResultsObject& results) : results_(results) { ++results_.stepping_; }
    ~Stepping() { --results_.stepping_; }
    Stepping(const Stepping&) = delete;
    Stepping& operator=(const Stepping&) = delete;

   private:
    ScanResultsObject& results_;
  };
  void Found(const scan::Summary& summary) { summary_ = summary; }
  void Failed(const scan::Failure& failure);

  // What the last run found, to be given to other results of the same scan.
  struct Findings {
    scan::Summary summary;
    std::vector<scan::Failure> failures;
  };
  Findings findings() const { return {summary_, failed_}; }
  void Restore(const Findings& findings);

 private:
  ~ScanResultsObject() override = default;
  // One call of these results, run whole with their scan object's calls.
  template <class Body>
  HRESULT Serialised(Body&& body);

  Microsoft::WRL::ComPtr<ScanObject> scan_;
  const scan::Settings settings_;
  const Text root_;
  scan::Summary summary_;
  std::vector<scan::Failure> failed_;  // what failures_ holds, as the walk gave it
  Microsoft::WRL::ComPtr<CollectionObject> failures_;
  int stepping_ = 0;  // the runs inside a step; only the holder of the scan's calls touches it
};

}  // namespace pallwick::automation

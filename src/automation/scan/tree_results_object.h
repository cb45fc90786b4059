#pragma once
// The result of one CopyTree, MoveTree or DeleteTree (dual _TreeResults): what it did (or with WhatIf
// would have done) as counts, the failures it met, and how it ended. It holds counts, never the files:
// a million files take no more than ten.

#include <wrl/client.h>

#include "actions/tree_counts.h"
#include "automation/shared/interfaces.h"
#include "automation/tricks/collection_object.h"
#include "com/com_object.h"
#include "com/dual.h"
#include "identity/guids.h"
#include "scan/scan_walk.h"

namespace pallwick::automation {

class ScanObject;

class TreeResultsObject final
    : public com::ComObject<TreeResultsObject, com::DualInterface<ITreeResults, kIidTreeResults>,
                            com::Exposes<ISupportErrorInfo, IID_ISupportErrorInfo>> {
 public:
  explicit TreeResultsObject(Microsoft::WRL::ComPtr<ScanObject> scan);

  HRESULT STDMETHODCALLTYPE get_FilesDone(double* result) override;
  HRESULT STDMETHODCALLTYPE get_BytesDone(double* result) override;
  HRESULT STDMETHODCALLTYPE get_FilesSkipped(double* result) override;
  HRESULT STDMETHODCALLTYPE get_DirectoriesCreated(double* result) override;
  HRESULT STDMETHODCALLTYPE get_DirectoriesRemoved(double* result) override;
  HRESULT STDMETHODCALLTYPE get_FilesPurged(double* result) override;
  HRESULT STDMETHODCALLTYPE get_Failures(IDispatch** result) override;
  HRESULT STDMETHODCALLTYPE get_Cancelled(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE get_Finished(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;

  // Filled by the action before the client holds these results.
  void Failed(const scan::Failure& failure);
  void Counted(const actions::TreeCounts& counts) { counts_ = counts; }

 private:
  ~TreeResultsObject() override = default;
  template <class Body>
  HRESULT Serialised(Body&& body);

  Microsoft::WRL::ComPtr<ScanObject> scan_;
  actions::TreeCounts counts_;
  Microsoft::WRL::ComPtr<CollectionObject> failures_;
};

}  // namespace pallwick::automation

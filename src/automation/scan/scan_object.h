#pragma once
// The creatable Scan object: dual _Scan with its settings, Find and WriteCsv, source of __Scan
// (Progress, Failure) through its one connection point, with class information and error info
// support. Its error properties hold the last failure of its scans, as Tricks's do.

#include <windows.h>
#include <ocidl.h>
#include <wrl/client.h>

#include <memory>
#include <vector>

#include "com/com_object.h"
#include "com/dual.h"
#include "automation/shared/error_properties.h"
#include "automation/shared/event_point.h"
#include "identity/guids.h"
#include "automation/shared/interfaces.h"
#include "automation/shared/module.h"
#include "automation/scan/scan_settings.h"
#include "actions/tree_control.h"
#include "changes/changes_walk.h"
#include "scan/scan_walk.h"

namespace pallwick::automation {

class ScanResultsObject;
enum class TreeOperation;

class ScanObject final
    : public com::ComObject<ScanObject, com::DualInterface<WithErrorProperties<IScan, ScanObject>, kIidScan>,
                       com::Exposes<IConnectionPointContainer, IID_IConnectionPointContainer>,
                       com::Exposes<IProvideClassInfo2, IID_IProvideClassInfo, IID_IProvideClassInfo2>,
                       com::Exposes<ISupportErrorInfo, IID_ISupportErrorInfo>> {
 public:
  ScanObject();

  HRESULT STDMETHODCALLTYPE get_Filter(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE put_Filter(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_ExcludeDirectories(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE put_ExcludeDirectories(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_MaxDepth(long* result) override;
  HRESULT STDMETHODCALLTYPE put_MaxDepth(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_MinSize(double* result) override;
  HRESULT STDMETHODCALLTYPE put_MinSize(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_MaxSize(double* result) override;
  HRESULT STDMETHODCALLTYPE put_MaxSize(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_ModifiedAfter(VARIANT* result) override;
  HRESULT STDMETHODCALLTYPE put_ModifiedAfter(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_ModifiedBefore(VARIANT* result) override;
  HRESULT STDMETHODCALLTYPE put_ModifiedBefore(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_IncludeHidden(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE put_IncludeHidden(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_Kind(long* result) override;
  HRESULT STDMETHODCALLTYPE put_Kind(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_Sorted(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE put_Sorted(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_DirectoryTotals(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE put_DirectoryTotals(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_FollowLinks(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE put_FollowLinks(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_ProgressInterval(long* result) override;
  HRESULT STDMETHODCALLTYPE put_ProgressInterval(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_RawCsv(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE put_RawCsv(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE Find(VARIANT* root, IDispatch** result) override;
  HRESULT STDMETHODCALLTYPE WriteCsv(VARIANT* root, VARIANT* path, double* result) override;
  HRESULT STDMETHODCALLTYPE Cancel() override;
  HRESULT STDMETHODCALLTYPE get_LastResults(IDispatch** result) override;
  HRESULT STDMETHODCALLTYPE WriteSnapshot(VARIANT* root, VARIANT* path, double* result) override;
  HRESULT STDMETHODCALLTYPE Changes(VARIANT* path, VARIANT* replace, IDispatch** result) override;
  HRESULT STDMETHODCALLTYPE CopyTree(VARIANT* root, VARIANT* destination, IDispatch** result) override;
  HRESULT STDMETHODCALLTYPE MoveTree(VARIANT* root, VARIANT* destination, IDispatch** result) override;
  HRESULT STDMETHODCALLTYPE DeleteTree(VARIANT* root, IDispatch** result) override;
  HRESULT STDMETHODCALLTYPE get_WhatIf(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE put_WhatIf(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_Overwrite(long* result) override;
  HRESULT STDMETHODCALLTYPE put_Overwrite(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_Purge(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE put_Purge(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_RemoveEmptyDirectories(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE put_RemoveEmptyDirectories(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_Retries(long* result) override;
  HRESULT STDMETHODCALLTYPE put_Retries(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_RetryWait(long* result) override;
  HRESULT STDMETHODCALLTYPE put_RetryWait(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_LogPath(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE put_LogPath(VARIANT* value) override;

  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** result) override;
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** result) override;
  HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** result) override;
  HRESULT STDMETHODCALLTYPE GetGUID(DWORD kind, GUID* result) override;
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;

  // Held by every call of this object and of its results and their enumerators, for the call's whole
  // length.
  ReentrantLock& calls() { return files_.calls(); }
  // The thread's state these calls belong to, which the results' lists hold too.
  const ThreadFileSystem& state() const { return files_; }
  // What the runs of this object's results walk with.
  DirectoryReader& reader() { return files_.reader(); }
  WorkerThreads* workers() { return files_.workers(); }
  // A run of this object's results starts or ends: Cancel stops the runs under way.
  void Started(scan::Walk& walk) { running_.push_back(&walk); }
  void Ended(scan::Walk& walk);
  // A run's failure: the error properties, then the Failure event.
  void Failed(const scan::Failure& failure);
  void Progressed(const scan::Progress& progress);
  // A tree action under way, which Cancel reaches, for as long as it lives.
  class RunningTree {
   public:
    RunningTree(ScanObject& scan, actions::TreeControl& control) : scan_(scan) { scan_.tree_control_ = &control; }
    ~RunningTree() { scan_.tree_control_ = nullptr; }
    RunningTree(const RunningTree&) = delete;
    RunningTree& operator=(const RunningTree&) = delete;

   private:
    ScanObject& scan_;
  };
  // A failure of this object's or its results' calls, in the error properties.
  void Record(const ErrorRecord& failure);

 private:
  friend class WithErrorProperties<IScan, ScanObject>;
  ~ScanObject() override;  // where the results are a complete type
  // One call of this object, run whole.
  template <class Body>
  HRESULT Serialised(Body&& body) {
    return SerialCall(this, files_.calls(), body);
  }
  // Assigns one setting: `assign` sees the client's value itself, never a reference to it.
  HRESULT Put(VARIANT* value, Status (*assign)(ScanSettings&, const VARIANT&));
  // Runs `body` with the ports of a walk of "what changed", which Cancel reaches while it runs.
  template <class Body>
  void WithPorts(scan::Events& events, scan::OwnFiles* passed_over, Body&& body);
  ErrorFields Errors() { return {error_num_, error_desc_, error_src_}; }
  // One tree action; another one from inside its handlers is refused.
  HRESULT Tree(TreeOperation operation, VARIANT* root, VARIANT* destination, IDispatch** result);

  ThreadFileSystem files_;
  EventPoint events_{*this, kIidScanEvents, files_.calls()};
  ScanSettings settings_;
  std::vector<scan::Walk*> running_;
  std::vector<changes::WalkControl*> controls_;  // of the snapshots and comparisons under way
  // The last export, kept as findings: results hold their scan object, so the object holding them
  // would keep both alive for ever.
  struct LastExport;
  std::unique_ptr<LastExport> last_export_;
  actions::TreeControl* tree_control_ = nullptr;  // of the tree action under way
  std::int16_t error_num_ = 0;
  Text error_desc_;
  Text error_src_;
};

}  // namespace pallwick::automation

#pragma once
// One entry of a scan as scripts see it (dual _ScanEntry, read-only), holding the facts the walk gave.

#include "com/com_object.h"
#include "component/ports/collection.h"
#include "com/dual.h"
#include "identity/guids.h"
#include "automation/shared/interfaces.h"
#include "scan/scan_walk.h"

namespace pallwick::automation {

class ScanEntryObject final : public com::ComObject<ScanEntryObject, com::DualInterface<IScanEntry, kIidScanEntry>> {
 public:
  explicit ScanEntryObject(scan::Entry entry) : entry_(std::move(entry)) {}

  HRESULT STDMETHODCALLTYPE get_Path(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE get_Name(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE get_Parent(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE get_IsDirectory(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE get_Size(VARIANT* result) override;
  HRESULT STDMETHODCALLTYPE get_Modified(DATE* result) override;
  HRESULT STDMETHODCALLTYPE get_Attributes(long* result) override;
  HRESULT STDMETHODCALLTYPE get_Depth(long* result) override;
  HRESULT STDMETHODCALLTYPE get_TotalFiles(VARIANT* result) override;
  HRESULT STDMETHODCALLTYPE get_TotalBytes(VARIANT* result) override;
  HRESULT STDMETHODCALLTYPE get_TotalDirectories(VARIANT* result) override;
  // A plain read of a property calls its getter straight; any other call goes through the type library.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

 private:
  ~ScanEntryObject() override = default;
  // DISP_E_MEMBERNOTFOUND for a DISPID that is not one of the entry's properties.
  HRESULT Read(DISPID id, VARIANT* result);
  // One of the totals, Empty where the entry has none (a file, or no directory totals).
  HRESULT Total(double scan::Totals::*field, VARIANT* result);
  HRESULT Total(std::uint64_t scan::Totals::*field, VARIANT* result);

  const scan::Entry entry_;
};

// A path a scan could not read (dual _ScanFailure, read-only), as Failures holds it.
class ScanFailureObject final
    : public com::ComObject<ScanFailureObject, com::DualInterface<IScanFailure, kIidScanFailure>> {
 public:
  explicit ScanFailureObject(scan::Failure failure) : failure_(std::move(failure)) {}
  // Adds `failure` to `failures` as one of these; a collection that cannot take it goes without.
  static void AddTo(Collection& failures, const scan::Failure& failure);

  HRESULT STDMETHODCALLTYPE get_Path(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE get_Number(long* result) override;
  HRESULT STDMETHODCALLTYPE get_Description(BSTR* result) override;

 private:
  ~ScanFailureObject() override = default;

  const scan::Failure failure_;
};

}  // namespace pallwick::automation

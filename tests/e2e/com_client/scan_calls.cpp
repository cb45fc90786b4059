/*
 * Turns raw calls on the Scan object into values a test can use directly. A test usually goes from
 * NewScan through Find and Enumeration to repeated calls of Next, then reads entries with PathOf.
 * Failed calls are recorded as non-fatal expectations, so a helper may still return null and the
 * caller must check. ScanSink works the other way, storing the events the object fires.
 */
#include "scan_calls.h"

#include <gtest/gtest.h>

namespace e2e {

Variant Long(long value) {
  Variant v;
  V_VT(v.get()) = VT_I4;
  V_I4(v.get()) = value;
  return v;
}

Variant Boolean(bool value) {
  // VARIANT_TRUE is -1, not 1, so the bool cannot be stored directly.
  Variant v;
  V_VT(v.get()) = VT_BOOL;
  V_BOOL(v.get()) = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

ComPtr<IScanLayout> NewScan() {
  ComPtr<IScanLayout> scan;
  EXPECT_EQ(S_OK, CoCreateInstance(kClsidScan, nullptr, CLSCTX_INPROC_SERVER, kIidScan, &scan));
  return scan;
}

ComPtr<IScanResultsLayout> Find(IScanLayout* scan, Variant root) {
  ComPtr<IDispatch> results;
  EXPECT_EQ(S_OK, scan->Find(root.get(), &results));
  return results ? As<IScanResultsLayout>(results.Get(), kIidScanResults) : nullptr;
}

ComPtr<IEnumVARIANT> Enumeration(IScanResultsLayout* results) {
  ComPtr<IUnknown> unknown;
  EXPECT_EQ(S_OK, results->NewEnum(&unknown));
  return As<IEnumVARIANT>(unknown.Get(), IID_IEnumVARIANT);
}

ComPtr<IScanEntryLayout> Next(IEnumVARIANT* entries) {
  Variant element;
  ULONG fetched = 0;
  // A failing call also yields null, so a loop ends there as at the end.
  if (entries->Next(1, element.out(), &fetched) != S_OK || fetched != 1) return nullptr;
  EXPECT_EQ(VT_DISPATCH, element.type());
  return As<IScanEntryLayout>(element.value().pdispVal, kIidScanEntry);
}

std::wstring PathOf(IScanEntryLayout* entry) {
  Bstr path;
  EXPECT_EQ(S_OK, entry->get_Path(path.out()));
  return TextOf(path);
}

HRESULT STDMETHODCALLTYPE ScanSink::Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                           EXCEPINFO*, UINT*) {
  if (dispid == kDispidProgress && params->cArgs == 4) {
    // Arguments arrive last first.
    progress.push_back({params->rgvarg[3].dblVal, params->rgvarg[2].dblVal, params->rgvarg[1].dblVal,
                        std::wstring(params->rgvarg[0].bstrVal)});
    // Runs after the record is stored, so the callback can inspect it.
    if (on_progress) on_progress();
  } else if (dispid == kDispidFailure && params->cArgs == 3) {
    failures.push_back({std::wstring(params->rgvarg[2].bstrVal), params->rgvarg[1].lVal,
                        std::wstring(params->rgvarg[0].bstrVal)});
    if (on_failure) on_failure();
  } else {
    // Also counts known events with an unexpected argument count.
    ++other_calls;
  }
  return S_OK;
}

}  // namespace e2e

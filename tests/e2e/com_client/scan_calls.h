#pragma once
// Calls through the Scan object's operation tables that several suites make, each checked to answer
// S_OK, and a sink for its events.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "client_objects.h"
#include "com_support.h"
#include "scan_layout.h"

namespace e2e {

// The object's `Layout` table of `iid`, checked to be there.
template <class Layout>
ComPtr<Layout> As(IUnknown* object, const IID& iid) {
  ComPtr<Layout> layout;
  EXPECT_EQ(S_OK, object->QueryInterface(iid, &layout));
  return layout;
}

Variant Long(long value);
Variant Boolean(bool value);

ComPtr<IScanLayout> NewScan();
// The results of Find, by their _ScanResults table; null when Find fails.
ComPtr<IScanResultsLayout> Find(IScanLayout* scan, Variant root);
inline ComPtr<IScanResultsLayout> Find(IScanLayout* scan, std::wstring_view root) { return Find(scan, Variant(root)); }
inline ComPtr<IScanResultsLayout> Find(IScanLayout* scan, std::u16string_view root) {
  return Find(scan, Variant(root));
}
ComPtr<IEnumVARIANT> Enumeration(IScanResultsLayout* results);
// The next entry, or null at the end.
ComPtr<IScanEntryLayout> Next(IEnumVARIANT* entries);
std::wstring PathOf(IScanEntryLayout* entry);

// Records the events of __Scan; `on_progress` and `on_failure` run inside them.
class ScanSink final : public ClientObject<IDispatch> {
 public:
  ScanSink() : ClientObject(kIidScanEvents) {}
  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                   UINT*) override;

  struct Progress {
    double directories, files, bytes;
    std::wstring current;
  };
  struct Failure {
    std::wstring path;
    long number;
    std::wstring description;
  };
  std::vector<Progress> progress;
  std::vector<Failure> failures;
  int other_calls = 0;
  std::function<void()> on_progress, on_failure;
};

}  // namespace e2e

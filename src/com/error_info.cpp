#include "com/error_info.h"

#include <wrl/client.h>

#include "com/variant_value.h"
#include "component/base/failures.h"

using Microsoft::WRL::ComPtr;

namespace pallwick::com {

HRESULT HresultOfNumber(std::int32_t number) {
  // 5 becomes 0x800A0005, and NumberOfHresult turns that back into 5. Negative numbers pass as
  // they are; 0 and 70000 both become E_FAIL.
  if (number > 0 && number <= 0xFFFF) return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, number);
  return number < 0 ? static_cast<HRESULT>(number) : E_FAIL;
}

std::int32_t NumberOfHresult(HRESULT hr) {
  if (HRESULT_FACILITY(hr) == FACILITY_CONTROL && FAILED(hr)) return HRESULT_CODE(hr);
  return static_cast<std::int32_t>(hr);
}

namespace {
Bstr Allocated(BstrAllocator allocate, const Text& text) noexcept {
  Bstr allocated;
  *allocated.out() = allocate(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()));
  return allocated;
}
}  // namespace

// Runs in Guarded's catch handlers, so nothing here may throw: the texts are allocated by hand.
HRESULT ReportFailure(const ErrorRecord& failure, BstrAllocator allocate) noexcept {
  const Bstr description = Allocated(allocate, failure.description);
  const Bstr source = Allocated(allocate, failure.source);
  if (!description.get() || !source.get()) {
    // Drops what an earlier failure left on the thread, so the client does not take its text for
    // this one's.
    SetErrorInfo(0, nullptr);
    return E_OUTOFMEMORY;
  }
  ComPtr<ICreateErrorInfo> created;
  if (SUCCEEDED(CreateErrorInfo(&created))) {
    created->SetDescription(description.get());
    created->SetSource(source.get());
    ComPtr<IErrorInfo> info;
    if (SUCCEEDED(created.As(&info))) SetErrorInfo(0, info.Get());
  }
  return HresultOfNumber(failure.number);
}

ErrorRecord FailureOfCall(HRESULT hr, CallException& exception) {
  if (hr != DISP_E_EXCEPTION) {
    const std::int32_t number = NumberOfHresult(hr);
    return ErrorRecord{number, Text(FailureText(number)), Text(kErrorSource)};
  }
  EXCEPINFO& info = *exception.get();
  // The callee may postpone filling in the texts, so this has to run before any field is read.
  if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
  // A callee fills in either scode or wCode: 0x800A000D gives 13, while a wCode of 1001 is used as
  // it stands.
  const std::int32_t number = info.scode != 0 ? NumberOfHresult(info.scode) : static_cast<std::int32_t>(info.wCode);
  ErrorRecord failure{number, TextOfBstr(info.bstrDescription), TextOfBstr(info.bstrSource)};
  if (failure.description.empty()) failure.description = FailureText(number);
  if (failure.source.empty()) failure.source = kErrorSource;
  return failure;
}

}  // namespace pallwick::com

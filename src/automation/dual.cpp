/*
 * Answers IDispatch from a type description looked up once, at construction, and leaves name
 * look-up and argument conversion to the platform. The constructor does not report a failed
 * look-up: info_ stays empty, the type info count is 0, and the other methods return
 * TYPE_E_CANTLOADLIBRARY once their earlier checks pass.
 */
#include "automation/dual.h"

#include "automation/module.h"

using Microsoft::WRL::ComPtr;

namespace pallwick::automation {

TypeInfoDispatch::TypeInfoDispatch(REFGUID iid) { TypeInfoOf(iid, &info_); }

HRESULT TypeInfoDispatch::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = info_ ? 1 : 0;
  return S_OK;
}

HRESULT TypeInfoDispatch::GetTypeInfo(UINT index, LCID, ITypeInfo** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  if (!info_) return TYPE_E_CANTLOADLIBRARY;
  return info_.CopyTo(result);
}

HRESULT TypeInfoDispatch::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (!info_) return TYPE_E_CANTLOADLIBRARY;
  return info_->GetIDsOfNames(names, count, ids);
}

HRESULT TypeInfoDispatch::Invoke(void* instance, DISPID id, REFIID riid, WORD flags, DISPPARAMS* params,
                                 VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (!info_) return TYPE_E_CANTLOADLIBRARY;
  // Drops what an earlier call left on this thread, or GetErrorInfo below could pin stale details
  // on this failure.
  SetErrorInfo(0, nullptr);
  const HRESULT hr = info_->Invoke(instance, id, flags, params, result, exception, argumentError);
  if (hr == DISP_E_EXCEPTION || SUCCEEDED(hr)) return hr;
  // The member failed and left error info the platform passed over: hand it on as the exception.
  ComPtr<IErrorInfo> error;
  // Without error info the plain code goes back, such as DISP_E_TYPEMISMATCH from a conversion.
  // With it, a member's E_FAIL moves to scode and the caller gets DISP_E_EXCEPTION.
  if (GetErrorInfo(0, &error) != S_OK) return hr;
  if (exception) {
    *exception = EXCEPINFO{};
    error->GetSource(&exception->bstrSource);
    error->GetDescription(&exception->bstrDescription);
    error->GetHelpFile(&exception->bstrHelpFile);
    error->GetHelpContext(&exception->dwHelpContext);
    exception->scode = hr;
  }
  return DISP_E_EXCEPTION;
}

}  // namespace pallwick::automation

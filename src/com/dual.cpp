#include "com/dual.h"

#include "com/dispatch_arguments.h"
#include "com/server_module.h"
#include "com/variant_value.h"

namespace pallwick::com {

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
  if (HRESULT hr = CheckNames(names, count, ids); FAILED(hr)) return hr;
  if (!info_) return TYPE_E_CANTLOADLIBRARY;
  return info_->GetIDsOfNames(names, count, ids);
}

HRESULT TypeInfoDispatch::Invoke(void* instance, DISPID id, REFIID riid, WORD flags, DISPPARAMS* params,
                                 VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (!info_) return TYPE_E_CANTLOADLIBRARY;
  DISPPARAMS none{};
  if (!params) params = &none;
  if (HRESULT hr = CheckArguments(*params, argumentError); FAILED(hr)) return hr;
  PrivateArguments arguments(*params, shapes_.For(info_.Get(), id, flags));
  if (FAILED(arguments.status())) return arguments.status();
  // ITypeInfo::Invoke turns a member's failing HRESULT into DISP_E_EXCEPTION with EXCEPINFO taken from
  // the thread's error info (scode, description, source): what a member left there must be its own.
  SetErrorInfo(0, nullptr);
  const HRESULT hr = info_->Invoke(instance, id, flags, arguments.get(), result, exception, argumentError);
  if (hr != DISP_E_MEMBERNOTFOUND) return hr;
  // The platform matches the kind of a call to the member's kind strictly; script engines count on
  // the usual leniency. JScript reads t.DirList.Count as a property, where Count is a method ...
  if (flags == DISPATCH_PROPERTYGET && params->cArgs == 0)
    return info_->Invoke(instance, id, DISPATCH_METHOD, params, result, exception, argumentError);
  // ... and calls t.DirList(1) as a method, meaning the default member of the object DirList holds.
  if (!(flags & DISPATCH_METHOD) || params->cArgs == 0) return hr;
  Variant object;
  if (FAILED(info_->Invoke(instance, id, DISPATCH_PROPERTYGET, &none, object.out(), nullptr, nullptr)) ||
      object.type() != VT_DISPATCH || !V_DISPATCH(&object.value()))
    return hr;
  return V_DISPATCH(&object.value())->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT,
                                     DISPATCH_METHOD | DISPATCH_PROPERTYGET, params, result, exception,
                                     argumentError);
}

}  // namespace pallwick::com

#pragma once
// IDispatch of a dual interface, answered by the type library: names resolve and calls are made
// through ITypeInfo, so every dispatch call checks the library against the vtable it describes.

#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include "com/com_object.h"
#include "com/dispatch_arguments.h"

namespace pallwick::com {

// The dispatch half of one object's dual interface.
class TypeInfoDispatch {
 public:
  explicit TypeInfoDispatch(REFGUID iid);
  HRESULT GetTypeInfoCount(UINT* count);
  HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** result);
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids);
  // Calls `instance` (the vtable the type description describes). A member that fails with error info
  // reaches the client as DISP_E_EXCEPTION carrying that information.
  HRESULT Invoke(void* instance, DISPID id, REFIID riid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argumentError);

 private:
  Microsoft::WRL::ComPtr<ITypeInfo> info_;
  MemberShapes shapes_;
};

// Implements IDispatch for `Interface`, whose type description is `Iid`.
template <class Interface, const GUID& Iid>
class Dual : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return dispatch_.GetTypeInfoCount(count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** result) override {
    return dispatch_.GetTypeInfo(index, locale, result);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return dispatch_.GetIDsOfNames(riid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override {
    // The member called may reach client code that releases the caller's last reference.
    const Microsoft::WRL::ComPtr<Interface> alive(this);
    return dispatch_.Invoke(static_cast<Interface*>(this), id, riid, flags, params, result, exception,
                            argumentError);
  }

 private:
  TypeInfoDispatch dispatch_{Iid};
};

// The dual interface `Interface` (type description `Iid`) in an object's interface list, answering also
// to the identifiers `More`.
template <class Interface, const GUID& Iid, const IID&... More>
using DualInterface = Exposes<Dual<Interface, Iid>, IID_IDispatch, Iid, More...>;

}  // namespace pallwick::com

/*
 * Lets a test listen to the component's events and hand it a list of its own. A Connection advises
 * a sink on a source object. Each ErrorEvent then arrives in EventSink::Invoke, which reads the
 * error number back from the watched object. ClientCollection passes dispatch calls through the
 * type library's description to its own interface methods.
 */
#include "client_objects.h"

namespace e2e {

HRESULT STDMETHODCALLTYPE EventSink::Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*,
                                            EXCEPINFO*, UINT*) {
  // Null params count as no arguments. Whatever doesn't match still answers S_OK, so a test sees
  // it in other_calls only.
  if (dispid != kDispidErrorEvent || !(flags & DISPATCH_METHOD) || (params && params->cArgs != 0)) {
    ++other_calls;
    return S_OK;
  }
  ++events;
  seen.push_back(ErrorNum(watched_));
  // Runs last, so the action finds this event already counted.
  if (on_event) on_event(*this);
  return S_OK;
}

ClientCollection::ClientCollection(HRESULT add_result) : ClientObject(kIidCollection), add_result_(add_result) {
  ComPtr<ITypeLib> library;
  // On failure description_ stays empty and the dispatch methods answer errors, while direct
  // interface calls still work.
  if (SUCCEEDED(LoadTypeLib(DllPath().c_str(), &library))) library->GetTypeInfoOfGuid(kIidCollection, &description_);
}

HRESULT STDMETHODCALLTYPE ClientCollection::GetTypeInfoCount(UINT* count) {
  *count = description_ ? 1 : 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ClientCollection::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  *info = nullptr;
  if (index != 0 || !description_) return DISP_E_BADINDEX;
  return description_.CopyTo(info);
}

HRESULT STDMETHODCALLTYPE ClientCollection::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  return description_ ? DispGetIDsOfNames(description_.Get(), names, count, ids) : DISP_E_UNKNOWNNAME;
}

HRESULT STDMETHODCALLTYPE ClientCollection::Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                                   VARIANT* result, EXCEPINFO* exception, UINT* bad_argument) {
  if (!description_) return DISP_E_MEMBERNOTFOUND;
  return description_->Invoke(static_cast<ICollectionLayout*>(this), dispid, flags, params, result, exception,
                               bad_argument);
}

Connection::Connection(IUnknown* source, IUnknown* sink, const IID& events) {
  ComPtr<IConnectionPointContainer> container;
  advised_ = source->QueryInterface(IID_PPV_ARGS(&container));
  if (FAILED(advised_)) return;
  advised_ = container->FindConnectionPoint(events, &point_);
  if (FAILED(advised_)) return;
  advised_ = point_->Advise(sink, &cookie_);
}

HRESULT Connection::Disconnect() {
  if (!point_ || cookie_ == 0) return S_FALSE;
  const DWORD cookie = cookie_;
  // Cleared before Unadvise, so a second Disconnect, such as the destructor's, returns S_FALSE.
  cookie_ = 0;
  return point_->Unadvise(cookie);
}

}  // namespace e2e

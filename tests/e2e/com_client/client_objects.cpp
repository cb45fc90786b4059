#include "client_objects.h"

namespace e2e {

HRESULT STDMETHODCALLTYPE EventSink::Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*,
                                            EXCEPINFO*, UINT*) {
  if (dispid != kDispidErrorEvent || !(flags & DISPATCH_METHOD) || (params && params->cArgs != 0)) {
    ++other_calls;
    return S_OK;
  }
  ++events;
  seen.push_back(ErrorNum(watched_));
  if (on_event) on_event(*this);
  return S_OK;
}

Connection::Connection(IUnknown* source, IUnknown* sink) {
  ComPtr<IConnectionPointContainer> container;
  advised_ = source->QueryInterface(IID_PPV_ARGS(&container));
  if (FAILED(advised_)) return;
  advised_ = container->FindConnectionPoint(kIidTricksEvents, &point_);
  if (FAILED(advised_)) return;
  advised_ = point_->Advise(sink, &cookie_);
}

HRESULT Connection::Disconnect() {
  if (!point_ || cookie_ == 0) return S_FALSE;
  const DWORD cookie = cookie_;
  cookie_ = 0;
  return point_->Unadvise(cookie);
}

}  // namespace e2e

#include "automation/error_event_point.h"

#include <olectl.h>

#include <algorithm>

#include "com/com_object.h"
#include "com/error_info.h"
#include "identity/guids.h"
#include "automation/interfaces.h"

namespace pallwick::automation {

using com::ConnectionEnumerator;
using com::Exposes;
using com::HeldCall;
using com::QueryInterfaceOf;
using com::SinkConnection;

HRESULT ErrorEventPoint::QueryInterface(REFIID iid, void** result) {
  return QueryInterfaceOf<Exposes<IConnectionPoint, IID_IConnectionPoint>>(this, iid, result);
}

HRESULT ErrorEventPoint::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = kIidTricksEvents;
  return S_OK;
}

HRESULT ErrorEventPoint::GetConnectionPointContainer(IConnectionPointContainer** result) {
  if (!result) return E_POINTER;
  *result = &container_;
  container_.AddRef();
  return S_OK;
}

// Asking the sink for its interfaces, and releasing it, run client code.
HRESULT ErrorEventPoint::Advise(IUnknown* sink, DWORD* cookie) {
  return SerialCall(this, calls_, [&] {
    if (!cookie) return E_POINTER;
    *cookie = 0;
    if (!sink) return E_POINTER;
    // A script engine's sink may answer only IDispatch; the events reach it through that anyway.
    Microsoft::WRL::ComPtr<IDispatch> events;
    if (FAILED(sink->QueryInterface(kIidTricksEvents, &events)) &&
        FAILED(sink->QueryInterface(IID_IDispatch, &events)))
      return CONNECT_E_CANNOTCONNECT;
    connections_.emplace_back(nextCookie_, std::move(events));
    *cookie = nextCookie_++;
    return S_OK;
  });
}

HRESULT ErrorEventPoint::Unadvise(DWORD cookie) {
  return SerialCall(this, calls_, [&] {
    auto found = std::find_if(connections_.begin(), connections_.end(),
                              [cookie](const SinkConnection& connection) { return connection.first == cookie; });
    if (found == connections_.end()) return CONNECT_E_NOCONNECTION;
    // The sink is released after it has left the list, in case its release calls back.
    Microsoft::WRL::ComPtr<IDispatch> leaving = std::move(found->second);
    connections_.erase(found);
    return S_OK;
  });
}

HRESULT ErrorEventPoint::EnumConnections(IEnumConnections** result) {
  return SerialCall(this, calls_, [&]() -> HRESULT {
    if (!result) return E_POINTER;
    *result = ConnectionEnumerator::New(connections_).Detach();
    return S_OK;
  });
}

bool ErrorEventPoint::Connected(DWORD cookie) const {
  return std::any_of(connections_.begin(), connections_.end(),
                     [cookie](const SinkConnection& connection) { return connection.first == cookie; });
}

void ErrorEventPoint::Fire() {
  if (connections_.empty()) return;
  // The snapshot holds its own references: sinks may disconnect while others are being called.
  const std::vector<SinkConnection> snapshot = connections_;
  DISPPARAMS none{};
  for (const SinkConnection& connection : snapshot) {
    if (!Connected(connection.first)) continue;
    connection.second->Invoke(dispid::kErrorEvent, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none,
                              nullptr, nullptr, nullptr);
  }
}

}  // namespace pallwick::automation

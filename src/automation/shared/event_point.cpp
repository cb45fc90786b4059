/*
 * Keeps the sinks connected to one event interface and calls them when an event fires. Advise
 * stores a sink under a new cookie, Unadvise removes it by that cookie, and Fire works through a
 * copy of the list. Advise, Unadvise and EnumConnections take the lock in calls_, while Fire and
 * Connected take none themselves.
 */
#include "automation/shared/event_point.h"

#include <olectl.h>

#include <algorithm>

#include "com/com_object.h"
#include "com/error_info.h"
#include "identity/guids.h"
#include "automation/shared/interfaces.h"

namespace pallwick::automation {

using com::ConnectionEnumerator;
using com::ConnectionPointEnumerator;
using com::Exposes;
using com::Guarded;
using com::QueryInterfaceOf;
using com::SinkConnection;

HRESULT EventPoint::QueryInterface(REFIID iid, void** result) {
  return QueryInterfaceOf<Exposes<IConnectionPoint, IID_IConnectionPoint>>(this, iid, result);
}

HRESULT EventPoint::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = events_;
  return S_OK;
}

HRESULT EventPoint::GetConnectionPointContainer(IConnectionPointContainer** result) {
  if (!result) return E_POINTER;
  *result = &container_;
  container_.AddRef();
  return S_OK;
}

// Asking the sink for its interfaces, and releasing it, run client code.
HRESULT EventPoint::Advise(IUnknown* sink, DWORD* cookie) {
  return SerialCall(this, calls_, [&] {
    if (!cookie) return E_POINTER;
    *cookie = 0;
    if (!sink) return E_POINTER;
    // A script engine's sink may answer only IDispatch; the events reach it through that anyway.
    Microsoft::WRL::ComPtr<IDispatch> events;
    // The pointer got for events_ is kept and called as an IDispatch, so events_ must name an
    // interface that derives from it.
    if (FAILED(sink->QueryInterface(events_, &events)) &&
        FAILED(sink->QueryInterface(IID_IDispatch, &events)))
      return CONNECT_E_CANNOTCONNECT;
    // The counter moves only once the sink is stored, so a refused Advise uses up no cookie: with
    // the counter at 5, this sink gets 5 and the next one 6.
    connections_.emplace_back(nextCookie_, std::move(events));
    *cookie = nextCookie_++;
    return S_OK;
  });
}

HRESULT EventPoint::Unadvise(DWORD cookie) {
  return SerialCall(this, calls_, [&] {
    auto found = std::find_if(connections_.begin(), connections_.end(),
                              [cookie](const SinkConnection& connection) { return connection.first == cookie; });
    if (found == connections_.end()) return CONNECT_E_NOCONNECTION;
    // The sink is released after it has left the list, in case its release calls back.
    Microsoft::WRL::ComPtr<IDispatch> leaving = std::move(found->second);
    // The element erased is already empty; the reference sits in leaving and goes when the body
    // returns, still under the lock, which the same thread may take again.
    connections_.erase(found);
    return S_OK;
  });
}

HRESULT EventPoint::EnumConnections(IEnumConnections** result) {
  return SerialCall(this, calls_, [&]() -> HRESULT {
    if (!result) return E_POINTER;
    *result = ConnectionEnumerator::New(connections_).Detach();
    return S_OK;
  });
}

HRESULT EventPoint::EnumeratePoints(IEnumConnectionPoints** result) {
  return Guarded([&]() -> HRESULT {
    if (!result) return E_POINTER;
    *result = ConnectionPointEnumerator::New(ConnectionPointEnumerator::Elements{this}).Detach();
    return S_OK;
  });
}

HRESULT EventPoint::FindPoint(REFIID iid, IConnectionPoint** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  // The result is already null here, so a caller that ignores the code finds no stale pointer.
  if (iid != events_) return CONNECT_E_NOCONNECTION;
  *result = this;
  AddRef();
  return S_OK;
}

HRESULT EventPoint::SourceGuid(DWORD kind, GUID* result) const {
  if (!result) return E_POINTER;
  // This is the only kind of GUID that IProvideClassInfo2 defines.
  if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
  *result = events_;
  return S_OK;
}

bool EventPoint::Connected(DWORD cookie) const {
  return std::any_of(connections_.begin(), connections_.end(),
                     [cookie](const SinkConnection& connection) { return connection.first == cookie; });
}

void EventPoint::Fire(DISPID id, DISPPARAMS arguments) {
  if (connections_.empty()) return;
  // The snapshot holds its own references: sinks may disconnect while others are being called.
  const std::vector<SinkConnection> snapshot = connections_;
  for (const SinkConnection& connection : snapshot) {
    // With sinks 1, 2 and 3, if the handler of 1 disconnects 2, then 2 is skipped and 3 is still
    // called. A sink that connects during the firing is not in the snapshot and first hears the
    // next event.
    if (!Connected(connection.first)) continue;
    // The answer is ignored so that one failing sink does not keep the event from the rest. All
    // sinks get the same arguments, so a change one makes through a by-reference argument is seen
    // by those after it and by the code that fired the event.
    connection.second->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &arguments, nullptr, nullptr,
                              nullptr);
  }
}

}  // namespace pallwick::automation

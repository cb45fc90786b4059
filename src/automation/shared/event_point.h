#pragma once
// The connection point of an object's events (__Tricks, __Scan): its sinks and the delivery of an event.

#include <windows.h>
#include <ocidl.h>
#include <wrl/client.h>

#include <vector>

#include "automation/shared/serial_calls.h"
#include "com/snapshot_enumerator.h"

namespace pallwick::automation {

// Lives inside its container and shares the container's reference count, and the lock its calls hold:
// a sink connects or leaves whole, never in the middle of an event.
class EventPoint final : public IConnectionPoint {
 public:
  EventPoint(IConnectionPointContainer& container, const IID& events, ReentrantLock& calls)
      : container_(container), events_(events), calls_(calls) {}
  EventPoint(const EventPoint&) = delete;
  EventPoint& operator=(const EventPoint&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return container_.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return container_.Release(); }

  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** result) override;
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** result) override;

  // The container's side of the one point: IConnectionPointContainer::EnumConnectionPoints and
  // FindConnectionPoint, and IProvideClassInfo2::GetGUID of the default source.
  HRESULT EnumeratePoints(IEnumConnectionPoints** result);
  HRESULT FindPoint(REFIID iid, IConnectionPoint** result);
  HRESULT SourceGuid(DWORD kind, GUID* result) const;

  // Calls the event `id` with `arguments` on every sink, in the order they connected, and returns once
  // all have. A sink may call the object, and disconnect itself or others, meanwhile: one disconnected
  // before its turn is not called. A sink that fails is passed over. Only inside a call of the
  // container, which holds the lock.
  void Fire(DISPID id, DISPPARAMS arguments = {});
  // Whether a sink is connected, to take an event.
  bool connected() const { return !connections_.empty(); }

 private:
  bool Connected(DWORD cookie) const;

  IConnectionPointContainer& container_;
  const IID& events_;
  ReentrantLock& calls_;
  std::vector<com::SinkConnection> connections_;
  DWORD nextCookie_ = 1;
};

}  // namespace pallwick::automation

#pragma once
// What every COM object of the module shares: its reference count, the module count DllCanUnloadNow
// answers from, and the way the core holds it.

#include <windows.h>
#include <unknwn.h>

#include <atomic>
#include <memory>

#include "automation/module.h"

namespace pallwick::automation {

// Counts the object for DllCanUnloadNow for as long as it lives; starts with one reference.
class ComLifetime {
 public:
  ComLifetime() { ObjectCreated(); }
  ComLifetime(const ComLifetime&) = delete;
  ComLifetime& operator=(const ComLifetime&) = delete;
  ~ComLifetime() { ObjectDestroyed(); }
  ULONG AddRef() { return ++references_; }
  ULONG Release() { return --references_; }

 private:
  std::atomic<ULONG> references_{1};
};

// The COM object behind a port the core holds: one of ours, or the client's object an adapter wraps.
// Reading a member twice must give the client the same COM object, so the automation layer finds it
// back from the core's pointer.
class ComPeer {
 public:
  virtual IUnknown* Unknown() = 0;

 protected:
  ~ComPeer() = default;
};

// The port of `object` for the core, taking over one reference that the last holder releases.
template <class Port, class Object>
std::shared_ptr<Port> HoldPort(Object* object) {
  return std::shared_ptr<Port>(object, [](Object* held) { held->Release(); });
}

// The interface `iid` of the COM object behind a port (which must be a ComPeer).
template <class Port>
HRESULT PeerInterface(const std::shared_ptr<Port>& port, REFIID iid, void** result) {
  *result = nullptr;
  auto* peer = dynamic_cast<ComPeer*>(port.get());
  return peer ? peer->Unknown()->QueryInterface(iid, result) : E_NOINTERFACE;
}

}  // namespace pallwick::automation

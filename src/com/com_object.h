#pragma once
// What every COM object of the module shares: QueryInterface over the list of interfaces it
// implements, its reference count, the module count DllCanUnloadNow answers from, the calls that keep
// it alive while client code runs, and the way the core holds it.

#include <windows.h>
#include <unknwn.h>
#include <wrl/client.h>

#include <atomic>
#include <memory>
#include <tuple>
#include <utility>

#include "com/error_info.h"
#include "com/server_module.h"
#include "platform/win32/raii.h"

namespace pallwick::com {

// One interface of an object and the identifiers QueryInterface answers with it.
template <class Interface, const IID&... Iids>
struct Exposes {
  using Type = Interface;
  static bool Answers(REFIID iid) { return ((iid == Iids) || ...); }
};

// The interface `Entries` give for `iid`, AddRef'd through `self`; the first entry is also the
// object's identity, its IUnknown.
template <class... Entries, class Self>
HRESULT QueryInterfaceOf(Self* self, REFIID iid, void** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  using Identity = typename std::tuple_element_t<0, std::tuple<Entries...>>::Type;
  if (iid == IID_IUnknown) *result = static_cast<Identity*>(self);
  ((*result = *result ? *result : Entries::Answers(iid) ? static_cast<typename Entries::Type*>(self) : nullptr),
   ...);
  if (!*result) return E_NOINTERFACE;
  self->AddRef();
  return S_OK;
}

// Runs `body` as one call of `object`, which stays alive for the whole of it whatever the client code
// it reaches meanwhile (an event sink, an argument's default value, a client's collection) releases.
// No C++ exception leaves it.
template <class Object, class Body>
HRESULT HeldCall(Object* object, Body&& body) noexcept {
  const Microsoft::WRL::ComPtr<Object> alive(object);
  return Guarded(std::forward<Body>(body));
}

// The IUnknown of `Derived`, which implements the interfaces of `Entries` (Exposes<...>). Made with
// the one reference its creator holds; destroyed with the last; counted by the module meanwhile. A
// class keeps its destructor private, so nothing but the last Release ends it.
template <class Derived, class... Entries>
class ComObject : public Entries::Type... {
 public:
  // The interface the object's identity is.
  using Primary = typename std::tuple_element_t<0, std::tuple<Entries...>>::Type;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override {
    return QueryInterfaceOf<Entries...>(this, iid, result);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      // The module's count is held across the object's end and falls last: once it falls the host
      // may unload the library, and nothing but this return is left to run.
      ObjectCreated();
      delete this;
      ObjectDestroyed();
    }
    return left;
  }

  // A new object, held by the one reference it is made with.
  template <class... Arguments>
  static Microsoft::WRL::ComPtr<Derived> New(Arguments&&... arguments) {
    return win32::Adopt(new Derived(std::forward<Arguments>(arguments)...));
  }
  // A new object for a client (the class factory): its interface `iid`, or E_NOINTERFACE.
  static HRESULT Create(REFIID iid, void** result) {
    return Guarded([&] { return New()->QueryInterface(iid, result); });
  }

  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

 protected:
  ComObject() { ObjectCreated(); }
  virtual ~ComObject() { ObjectDestroyed(); }

  // One call of this object (see HeldCall).
  template <class Body>
  HRESULT Call(Body&& body) {
    return HeldCall(static_cast<Derived*>(this), std::forward<Body>(body));
  }

 private:
  std::atomic<ULONG> references_{1};
};

// The peer of a port the core holds: the COM object behind it, one of ours or the client's object an
// adapter wraps. Reading a member twice must give the client the same COM object, so the automation
// layer finds the peer back from the core's pointer.
class ComPeer {
 public:
  virtual IUnknown* Unknown() = 0;

 protected:
  ~ComPeer() = default;
};

// The port the core holds of `peer`, which keeps one reference to it until the last holder lets go.
template <class Port, class Peer>
std::shared_ptr<Port> PeerPort(Microsoft::WRL::ComPtr<Peer> peer) {
  return std::shared_ptr<Port>(peer.Detach(), [](Peer* held) { held->Release(); });
}

// The interface `iid` of the peer of `port` (which must be a ComPeer), for a client.
template <class Port>
HRESULT PeerInterface(const std::shared_ptr<Port>& port, REFIID iid, void** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  auto* peer = dynamic_cast<ComPeer*>(port.get());
  return peer ? peer->Unknown()->QueryInterface(iid, result) : E_NOINTERFACE;
}

}  // namespace pallwick::com

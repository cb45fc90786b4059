#pragma once
// Objects the test client makes itself: an event sink for __Tricks, a collection of its own for
// DirList, and a connection that disconnects when it goes.

#include <ocidl.h>
#include <olectl.h>

#include <functional>
#include <vector>

#include "com_support.h"

namespace e2e {

// Reference counting and QueryInterface for IUnknown, IDispatch and one more interface; IDispatch
// without type information. Made with one reference, to be taken over with Adopt.
template <class Interface>
class ClientObject : public Interface {
 public:
  explicit ClientObject(const IID& iid) : iid_(iid) {}
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == iid_) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }

 protected:
  virtual ~ClientObject() = default;

 private:
  IID iid_;
  ULONG references_ = 1;
};

// Counts ErrorEvent calls and notes the ErrorNum each one sees; an optional action runs inside the
// event (calling back into the object, disconnecting).
class EventSink final : public ClientObject<IDispatch> {
 public:
  explicit EventSink(ITricksLayout* watched) : ClientObject(kIidTricksEvents), watched_(watched) {}
  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*,
                                   EXCEPINFO*, UINT*) override;

  int events = 0;
  int other_calls = 0;  // anything but ErrorEvent as a method without arguments
  std::vector<short> seen;
  std::function<void(EventSink&)> on_event;

 private:
  ITricksLayout* watched_;  // not owned: the test holds the object
};

// A collection whose Add answers a chosen HRESULT (after an optional action); Count is 0 and Item and
// Remove fail. Its IDispatch runs on the type library's description of Collection, as a dual
// implementation's does, so the component reaches Add whether it calls the interface or dispatches.
class ClientCollection final : public ClientObject<ICollectionLayout> {
 public:
  explicit ClientCollection(HRESULT add_result);
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* bad_argument) override;
  HRESULT STDMETHODCALLTYPE Item(VARIANT*, VARIANT*) override { return DISP_E_BADINDEX; }
  HRESULT STDMETHODCALLTYPE Add(VARIANT*, VARIANT*, VARIANT*, VARIANT*) override {
    ++adds;
    if (on_add) on_add();
    return add_result_;
  }
  HRESULT STDMETHODCALLTYPE Count(long* result) override {
    *result = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Remove(VARIANT*) override { return DISP_E_BADINDEX; }
  HRESULT STDMETHODCALLTYPE NewEnum(IUnknown**) override { return E_NOTIMPL; }

  int adds = 0;
  std::function<void()> on_add;  // runs inside each Add

 private:
  HRESULT add_result_;
  ComPtr<ITypeInfo> description_;
};

// A sink connected to an object's connection point of `events` (__Tricks unless said) for the
// lifetime of this value.
class Connection {
 public:
  Connection(IUnknown* source, IUnknown* sink, const IID& events = kIidTricksEvents);
  ~Connection() { Disconnect(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  HRESULT advise_result() const { return advised_; }
  HRESULT Disconnect();

 private:
  ComPtr<IConnectionPoint> point_;
  DWORD cookie_ = 0;
  HRESULT advised_ = E_FAIL;
};

}  // namespace e2e

#pragma once
// Objects a careless or hostile client hands the component: one that claims every interface, one
// whose default value is itself (or a text), and a collection that can lie about its contents and
// notes the VARIANT type of every argument it receives.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client_objects.h"

namespace e2e {

// Answers every QueryInterface with itself; every call of its IDispatch fails as an unknown member.
class ClaimsEveryInterface final : public ClientObject<IDispatch> {
 public:
  ClaimsEveryInterface() : ClientObject(IID_IDispatch) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    ++calls;
    return DISP_E_MEMBERNOTFOUND;
  }
  int calls = 0;
};

// An object whose default value (DISPID 0) is the object itself, or a text when one is given; an
// optional action runs at each read, before the value is handed out.
class DefaultValueObject final : public ClientObject<IDispatch> {
 public:
  explicit DefaultValueObject(std::optional<std::wstring> text = std::nullopt)
      : ClientObject(IID_IDispatch), text_(std::move(text)) {}
  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                   UINT*) override;
  int reads = 0;
  std::function<void()> on_read;

 private:
  std::optional<std::wstring> text_;
};

// A collection of texts reached through IDispatch by DISPID (Item 0, Add 1, Count 2, Remove 3), whose
// answers can be made to lie. Every call is noted with the VARIANT types of its arguments, in
// declaration order. After `kCallLimit` calls it fails every call with E_FAIL, so a component that
// would loop for ever ends (the failure number does not fit ErrorNum) and the test sees the count.
class ScriptedCollection final : public ClientObject<ICollectionLayout> {
 public:
  static constexpr int kCallLimit = 5000;
  struct Call {
    DISPID dispid;
    std::vector<VARTYPE> types;
  };

  ScriptedCollection() : ClientObject(kIidCollection) {}
  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT*) override;
  // The component calls a client's collection through IDispatch; the vtable is not used.
  HRESULT STDMETHODCALLTYPE Item(VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Add(VARIANT*, VARIANT*, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Count(long*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Remove(VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE NewEnum(IUnknown**) override { return E_NOTIMPL; }

  std::vector<std::wstring> entries;
  // Lies: a fixed answer of Count, or its failure; Item answering a missing-argument error value;
  // Remove answering success without removing.
  std::optional<long> count_answer;
  HRESULT count_failure = S_OK;
  bool item_answers_missing = false;
  bool remove_keeps_entries = false;

  std::vector<Call> calls;
  int CallsOf(DISPID dispid) const;

 private:
  HRESULT Answer(DISPID dispid, const std::vector<VARIANT*>& arguments, VARIANT* result);
};

}  // namespace e2e

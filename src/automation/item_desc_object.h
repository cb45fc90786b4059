#pragma once
// ItemDesc as the automation object (dual _ItemDesc: get, put and putref of its four VARIANT
// members) and as the core's ItemDesc port, so ThisItem is this very object.

#include <memory>

#include "automation/com_object.h"
#include "automation/dual.h"
#include "automation/guids.h"
#include "automation/interfaces.h"
#include "automation/own_objects.h"
#include "component/item_desc.h"

namespace pallwick::automation {

class ItemDescObject final : public Dual<IItemDesc, kIidItemDesc>, public ItemDesc, public ComPeer {
 public:
  using Primary = IItemDesc;

  // A new, empty description, held by the core.
  static std::shared_ptr<ItemDesc> New();
  // A new, empty description for a client (the class factory), with the one reference it holds.
  static HRESULT Create(REFIID iid, void** result);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return life_.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override;

  // Read rejects a null `result` with E_POINTER and initialises it without clearing it first, so
  // whatever the caller left there is not released.
  HRESULT STDMETHODCALLTYPE get_FullName(VARIANT* result) override { return Read(ItemField::FullName, result); }
  HRESULT STDMETHODCALLTYPE put_FullName(VARIANT* value) override { return Write(ItemField::FullName, value); }
  // Same path as put, so assigning with or without Set in a script stores alike.
  HRESULT STDMETHODCALLTYPE putref_FullName(VARIANT* value) override { return Write(ItemField::FullName, value); }
  HRESULT STDMETHODCALLTYPE get_ItemSize(VARIANT* result) override { return Read(ItemField::ItemSize, result); }
  HRESULT STDMETHODCALLTYPE put_ItemSize(VARIANT* value) override { return Write(ItemField::ItemSize, value); }
  HRESULT STDMETHODCALLTYPE putref_ItemSize(VARIANT* value) override { return Write(ItemField::ItemSize, value); }
  HRESULT STDMETHODCALLTYPE get_Attr(VARIANT* result) override { return Read(ItemField::Attr, result); }
  HRESULT STDMETHODCALLTYPE put_Attr(VARIANT* value) override { return Write(ItemField::Attr, value); }
  HRESULT STDMETHODCALLTYPE putref_Attr(VARIANT* value) override { return Write(ItemField::Attr, value); }
  HRESULT STDMETHODCALLTYPE get_LastModified(VARIANT* result) override {
    return Read(ItemField::LastModified, result);
  }
  HRESULT STDMETHODCALLTYPE put_LastModified(VARIANT* value) override {
    return Write(ItemField::LastModified, value);
  }
  HRESULT STDMETHODCALLTYPE putref_LastModified(VARIANT* value) override {
    return Write(ItemField::LastModified, value);
  }

  Outcome<Value> Get(ItemField field) override { return record_.Get(field); }
  Status Set(ItemField field, const Value& value) override { return record_.Set(field, value); }

  // Adds no reference; PeerInterface gets the counted one through QueryInterface. The cast names
  // the interface whose IUnknown is meant.
  IUnknown* Unknown() override { return static_cast<IItemDesc*>(this); }

 private:
  ItemDescObject() = default;
  ~ItemDescObject() = default;
  HRESULT Read(ItemField field, VARIANT* result);
  HRESULT Write(ItemField field, VARIANT* value);

  ComLifetime life_;
  OwnObject<ItemDescObject> own_{this};
  ItemRecord record_;
};

}  // namespace pallwick::automation

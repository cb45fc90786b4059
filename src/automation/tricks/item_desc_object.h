#pragma once
// ItemDesc as the automation object (dual _ItemDesc: get, put and putref of its four VARIANT
// members) and as the core's ItemDesc port, so ThisItem is this very object. Its calls and the
// core's hold the call lock of the thread state it belongs to (its creating thread's, or that of the
// Tricks object that made it): a host may read the item on one thread while GetProperties fills it on
// another, and each member is read whole. A stored object's client code runs under that lock alone.

#include <memory>

#include "com/com_object.h"
#include "com/dual.h"
#include "identity/guids.h"
#include "automation/shared/interfaces.h"
#include "automation/shared/module.h"
#include "automation/shared/serial_calls.h"
#include "com/own_objects.h"
#include "component/ports/item_desc.h"

namespace pallwick::automation {

class ItemDescObject final
    : public com::ComObject<ItemDescObject, com::DualInterface<IItemDesc, kIidItemDesc>>,
      public ItemDesc,
      public com::ComPeer {
 public:
  // Made by its class: the creating thread's.
  ItemDescObject() = default;
  explicit ItemDescObject(const ThreadFileSystem& state) : state_(state) {}

  // A new, empty description of `state`, held by the core.
  static std::shared_ptr<ItemDesc> NewPeerPort(const ThreadFileSystem& state);

  HRESULT STDMETHODCALLTYPE get_FullName(VARIANT* result) override { return Read(ItemField::FullName, result); }
  HRESULT STDMETHODCALLTYPE put_FullName(VARIANT* value) override { return Write(ItemField::FullName, value); }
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

  Outcome<Value> Get(ItemField field) override;
  Status Set(ItemField field, const Value& value) override;

  IUnknown* Unknown() override { return static_cast<IItemDesc*>(this); }

 private:
  ~ItemDescObject() override = default;
  HRESULT Read(ItemField field, VARIANT* result);
  HRESULT Write(ItemField field, VARIANT* value);

  com::OwnObject<ItemDescObject> own_{this};
  ThreadFileSystem state_;
  ItemRecord record_;
};

}  // namespace pallwick::automation

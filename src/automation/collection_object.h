#pragma once
// The keyed collection as the automation object scripts see (dual Collection: Item as the default
// member, Add, Count, Remove, _NewEnum), and at the same time the core's Collection port, so DirList,
// FileList and SubDirList are these very objects.

#include <memory>

#include "com/com_object.h"
#include "com/dual.h"
#include "automation/guids.h"
#include "automation/interfaces.h"
#include "com/own_objects.h"
#include "component/collection/keyed_collection.h"

namespace pallwick::automation {

class CollectionObject final
    : public ComObject<CollectionObject, DualInterface<ICollection, kIidCollection>,
                       Exposes<ISupportErrorInfo, IID_ISupportErrorInfo>>,
      public Collection,
      public ComPeer {
 public:
  CollectionObject() = default;

  // A new, empty collection, held by the core.
  static std::shared_ptr<Collection> NewPeerPort();

  HRESULT STDMETHODCALLTYPE Item(VARIANT* index, VARIANT* result) override;
  HRESULT STDMETHODCALLTYPE Add(VARIANT* item, VARIANT* key, VARIANT* before, VARIANT* after) override;
  HRESULT STDMETHODCALLTYPE Count(long* result) override;
  HRESULT STDMETHODCALLTYPE Remove(VARIANT* index) override;
  HRESULT STDMETHODCALLTYPE NewEnum(IUnknown** result) override;

  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;

  Status Add(Value item, const std::optional<Text>& key) override { return items_.Add(std::move(item), key); }
  Status AddListedPath(const Text& directory, const Text& name) override {
    return items_.AddListedPath(directory, name);
  }
  Outcome<Value> Item(std::int32_t position) override { return items_.Item(position); }
  Outcome<std::int32_t> Count() override { return items_.Count(); }
  Status Remove(std::int32_t position) override { return items_.Remove(position); }

  IUnknown* Unknown() override { return static_cast<ICollection*>(this); }
  const KeyedCollection& items() const { return items_; }
  // Stores the element at a position within 1..Count into `result`. The text of a path a listing
  // added is made straight in its BSTR.
  HRESULT StoreElement(std::int32_t position, VARIANT& result) const;

 private:
  ~CollectionObject() override = default;

  OwnObject<CollectionObject> own_{this};
  KeyedCollection items_;
};

}  // namespace pallwick::automation

#pragma once
// The keyed collection as the automation object scripts see (dual Collection: Item as the default
// member, Add, Count, Remove, _NewEnum), and at the same time the core's Collection port, so DirList,
// FileList and SubDirList are these very objects. Its calls, a listing's additions and its
// enumerators' steps hold the call lock of the thread state it belongs to (that of the object that
// made it): a host may read a list on one thread while a listing fills it on another, and each sees
// the elements whole. That lock is the only one held while an element's or an argument's client
// code runs (its AddRef, its Release, its default value), and such code may call back in.

#include <memory>

#include "com/com_object.h"
#include "com/dual.h"
#include "identity/guids.h"
#include "automation/shared/interfaces.h"
#include "automation/shared/module.h"
#include "automation/shared/serial_calls.h"
#include "com/own_objects.h"
#include "component/collection/keyed_collection.h"

namespace pallwick::automation {

class CollectionObject final
    : public com::ComObject<CollectionObject, com::DualInterface<ICollection, kIidCollection>,
                            com::Exposes<ISupportErrorInfo, IID_ISupportErrorInfo>>,
      public Collection,
      public com::ComPeer {
 public:
  explicit CollectionObject(const ThreadFileSystem& state) : state_(state) {}

  // A new, empty collection of `state`, held by the core.
  static std::shared_ptr<Collection> NewPeerPort(const ThreadFileSystem& state);

  HRESULT STDMETHODCALLTYPE Item(VARIANT* index, VARIANT* result) override;
  HRESULT STDMETHODCALLTYPE Add(VARIANT* item, VARIANT* key, VARIANT* before, VARIANT* after) override;
  HRESULT STDMETHODCALLTYPE Count(long* result) override;
  HRESULT STDMETHODCALLTYPE Remove(VARIANT* index) override;
  HRESULT STDMETHODCALLTYPE NewEnum(IUnknown** result) override;

  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;

  Status Add(Value item, const std::optional<Text>& key) override;
  Status AddListedPath(const Text& directory, const Text& name) override;
  Status AddPathKeyedByItself(const Text& path) override;
  Outcome<Value> Item(std::int32_t position) override;
  Outcome<std::int32_t> Count() override;
  Status Remove(std::int32_t position) override;

  IUnknown* Unknown() override { return static_cast<ICollection*>(this); }
  // The elements, for an enumerator, which holds calls() while it reads them.
  const KeyedCollection& items() const { return items_; }
  ReentrantLock& calls() { return state_.calls(); }
  // Stores the element at a position within 1..Count into `result`. The text of a path a listing
  // added is made straight in its BSTR.
  HRESULT StoreElement(std::int32_t position, VARIANT& result) const;

 private:
  ~CollectionObject() override = default;

  // One call of this collection, run whole.
  template <class Body>
  HRESULT Serialised(Body&& body) {
    return SerialCall(this, calls(), body);
  }

  com::OwnObject<CollectionObject> own_{this};
  ThreadFileSystem state_;
  KeyedCollection items_;
};

}  // namespace pallwick::automation

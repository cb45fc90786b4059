#pragma once
// The IEnumVARIANT behind For Each: walks the live collection by position, so elements added or
// removed during the loop are seen the way a loop over Item(i) would see them. Its calls hold the
// collection's lock, so a listing filling the collection on another thread waits for each step.

#include <oaidl.h>
#include <wrl/client.h>

#include <cstdint>

#include "com/com_object.h"

namespace pallwick::automation {

class CollectionObject;

class CollectionEnumerator final
    : public com::ComObject<CollectionEnumerator, com::Exposes<IEnumVARIANT, IID_IEnumVARIANT>> {
 public:
  CollectionEnumerator(Microsoft::WRL::ComPtr<CollectionObject> collection, std::int64_t next);

  // A new enumerator standing before the first element; it keeps the collection alive.
  static Microsoft::WRL::ComPtr<CollectionEnumerator> Over(Microsoft::WRL::ComPtr<CollectionObject> collection);

  HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* elements, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** result) override;

 private:
  ~CollectionEnumerator() override;

  // One call of this enumerator, run whole under the collection's lock.
  template <class Body>
  HRESULT Serialised(Body&& body);

  Microsoft::WRL::ComPtr<CollectionObject> collection_;
  std::int64_t next_;  // the position Next hands out first
};

}  // namespace pallwick::automation

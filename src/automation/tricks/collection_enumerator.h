#pragma once
// The IEnumVARIANT behind For Each: walks the live collection by position, so elements added or
// removed during the loop are seen the way a loop over Item(i) would see them. Its calls hold the
// collection's call lock, so a listing filling the collection on another thread waits for each step.

#include <oaidl.h>
#include <wrl/client.h>

#include <cstdint>

#include "automation/shared/serial_enumerator.h"

namespace pallwick::automation {

class CollectionObject;

class CollectionEnumerator final : public SerialEnumerator<CollectionEnumerator> {
 public:
  CollectionEnumerator(Microsoft::WRL::ComPtr<CollectionObject> collection, std::int64_t next);

  // A new enumerator standing before the first element; it keeps the collection alive.
  static Microsoft::WRL::ComPtr<CollectionEnumerator> Over(Microsoft::WRL::ComPtr<CollectionObject> collection);

 private:
  friend class SerialEnumerator<CollectionEnumerator>;
  ~CollectionEnumerator() override;

  ReentrantLock& calls();
  HRESULT Fetch(VARIANT& element, bool& fetched);
  HRESULT Advance(ULONG count);
  HRESULT Restart();
  HRESULT Copy(IEnumVARIANT** result);

  Microsoft::WRL::ComPtr<CollectionObject> collection_;
  std::int64_t next_;  // the position Next hands out first
};

}  // namespace pallwick::automation

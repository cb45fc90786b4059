/*
 * Steps through a collection for For Each, keeping only a reference to it and the next one-based
 * position. The end is judged anew against the current size at each fetch, so no step relies on an
 * earlier count.
 */
#include "automation/tricks/collection_enumerator.h"

#include "automation/tricks/collection_object.h"

namespace pallwick::automation {

Microsoft::WRL::ComPtr<CollectionEnumerator> CollectionEnumerator::Over(
    Microsoft::WRL::ComPtr<CollectionObject> collection) {
  return New(std::move(collection), 1);
}

CollectionEnumerator::CollectionEnumerator(Microsoft::WRL::ComPtr<CollectionObject> collection, std::int64_t next)
    : collection_(std::move(collection)), next_(next) {}

// Out of line, where the collection is a complete type.
CollectionEnumerator::~CollectionEnumerator() = default;

ReentrantLock& CollectionEnumerator::calls() { return collection_->calls(); }

// Copying an element out may AddRef a client's object, which is client code.
HRESULT CollectionEnumerator::Fetch(VARIANT& element, bool& fetched) {
  fetched = next_ <= collection_->items().Size();
  if (!fetched) return S_OK;
  if (HRESULT hr = collection_->StoreElement(static_cast<std::int32_t>(next_), element); FAILED(hr)) return hr;
  // Moved only after the copy succeeded, so an element that fails to copy remains the next one.
  ++next_;
  return S_OK;
}

HRESULT CollectionEnumerator::Advance(ULONG count) {
  // With three elements and next_ at 1, skipping 3 gives 4, just past the last, and S_OK; skipping
  // 4 gives 5 and S_FALSE.
  next_ += count;
  return next_ <= collection_->items().Size() + 1 ? S_OK : S_FALSE;
}

HRESULT CollectionEnumerator::Restart() {
  next_ = 1;
  return S_OK;
}

HRESULT CollectionEnumerator::Copy(IEnumVARIANT** result) {
  *result = New(collection_, next_).Detach();
  return S_OK;
}

}  // namespace pallwick::automation

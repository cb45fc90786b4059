/*
 * Hands out a collection's elements by position, counted from 1, while holding a reference to the
 * collection. Next reads and advances the position, Skip and Reset only move it, and Clone starts
 * another enumerator at the same place.
 */
#include "automation/collection_enumerator.h"

#include "automation/collection_object.h"
#include "automation/error_info.h"
#include "automation/variant_value.h"

namespace pallwick::automation {

IEnumVARIANT* CollectionEnumerator::Over(CollectionObject* collection, std::int32_t next) {
  return new CollectionEnumerator(collection, next);
}

CollectionEnumerator::CollectionEnumerator(CollectionObject* collection, std::int32_t next)
    : collection_(collection), next_(next) {
  collection_->AddRef();
}

CollectionEnumerator::~CollectionEnumerator() { collection_->Release(); }

HRESULT CollectionEnumerator::QueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IEnumVARIANT) {
    *result = static_cast<IEnumVARIANT*>(this);
    AddRef();
    return S_OK;
  }
  *result = nullptr;
  return E_NOINTERFACE;
}

ULONG CollectionEnumerator::Release() {
  // The count is kept in a local because life_ is gone after the delete.
  const ULONG left = life_.Release();
  if (left == 0) delete this;
  return left;
}

HRESULT CollectionEnumerator::Next(ULONG count, VARIANT* elements, ULONG* fetched) {
  return Guarded([&] {
    if (!elements) return E_POINTER;
    ULONG done = 0;
    const KeyedCollection& items = collection_->items();
    // Size is asked again on each pass, since the collection may have changed between calls.
    while (done < count && next_ <= items.Size()) {
      Outcome<Value> item = items.Get(static_cast<std::int32_t>(next_));
      if (!item) break;
      if (HRESULT hr = StoreValue(item.value(), elements[done]); FAILED(hr)) {
        // A failing call hands out nothing, so the elements already stored are cleared here.
        for (ULONG i = 0; i < done; ++i) VariantClear(&elements[i]);
        return hr;
      }
      ++next_;
      ++done;
    }
    if (fetched) *fetched = done;
    return done == count ? S_OK : S_FALSE;
  });
}

HRESULT CollectionEnumerator::Skip(ULONG count) {
  next_ += count;
  // Standing just past the end still counts as success: with 3 elements, Skip(3) from the start
  // gives position 4 and S_OK, Skip(4) gives S_FALSE.
  return next_ <= collection_->items().Size() + 1 ? S_OK : S_FALSE;
}

HRESULT CollectionEnumerator::Reset() {
  next_ = 1;
  return S_OK;
}

HRESULT CollectionEnumerator::Clone(IEnumVARIANT** result) {
  return Guarded([&] {
    if (!result) return E_POINTER;
    *result = Over(collection_, static_cast<std::int32_t>(next_));
    return S_OK;
  });
}

}  // namespace pallwick::automation

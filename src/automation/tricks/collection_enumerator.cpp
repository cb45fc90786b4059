#include "automation/tricks/collection_enumerator.h"

#include "automation/tricks/collection_object.h"
#include "com/error_info.h"

namespace pallwick::automation {

using com::Guarded;

Microsoft::WRL::ComPtr<CollectionEnumerator> CollectionEnumerator::Over(
    Microsoft::WRL::ComPtr<CollectionObject> collection) {
  return New(std::move(collection), 1);
}

CollectionEnumerator::CollectionEnumerator(Microsoft::WRL::ComPtr<CollectionObject> collection, std::int64_t next)
    : collection_(std::move(collection)), next_(next) {}

// Out of line, where the collection is a complete type.
CollectionEnumerator::~CollectionEnumerator() = default;

template <class Body>
HRESULT CollectionEnumerator::Serialised(Body&& body) {
  return SerialCall(this, collection_->calls(), body);
}

// Copying an element out may AddRef a client's object, which is client code.
HRESULT CollectionEnumerator::Next(ULONG count, VARIANT* elements, ULONG* fetched) {
  return Serialised([&] {
    if (!elements) return E_POINTER;
    ULONG done = 0;
    while (done < count && next_ <= collection_->items().Size()) {
      if (HRESULT hr = collection_->StoreElement(static_cast<std::int32_t>(next_), elements[done]); FAILED(hr)) {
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
  return Serialised([&] {
    next_ += count;
    return next_ <= collection_->items().Size() + 1 ? S_OK : S_FALSE;
  });
}

HRESULT CollectionEnumerator::Reset() {
  return Serialised([&] {
    next_ = 1;
    return S_OK;
  });
}

HRESULT CollectionEnumerator::Clone(IEnumVARIANT** result) {
  return Serialised([&] {
    if (!result) return E_POINTER;
    *result = New(collection_, next_).Detach();
    return S_OK;
  });
}

}  // namespace pallwick::automation

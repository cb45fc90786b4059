/*
 * Keeps one item record and serves it to automation clients as VARIANTs and to the core as Values.
 * Both routes end in the same record_, so what one side writes the other reads.
 */
#include "automation/item_desc_object.h"

#include "automation/error_info.h"
#include "automation/variant_value.h"

namespace pallwick::automation {

std::shared_ptr<ItemDesc> ItemDescObject::New() { return HoldPort<ItemDesc>(new ItemDescObject()); }

HRESULT ItemDescObject::Create(REFIID iid, void** result) {
  return Guarded([&] {
    auto* object = new ItemDescObject();
    // Adds the client's reference to the one the object starts with; the Release below drops that
    // first one, so a refused iid destroys the object here.
    const HRESULT hr = object->QueryInterface(iid, result);
    object->Release();
    return hr;
  });
}

HRESULT ItemDescObject::QueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kIidItemDesc) {
    *result = static_cast<IItemDesc*>(this);
    AddRef();
    return S_OK;
  }
  *result = nullptr;
  return E_NOINTERFACE;
}

ULONG ItemDescObject::Release() {
  // Kept in a local because life_ is gone once the object deletes itself.
  const ULONG left = life_.Release();
  if (left == 0) delete this;
  return left;
}

HRESULT ItemDescObject::Read(ItemField field, VARIANT* result) {
  return Guarded([&] {
    if (!result) return E_POINTER;
    VariantInit(result);
    return StoreValue(record_.Get(field).value(), *result);
  });
}

HRESULT ItemDescObject::Write(ItemField field, VARIANT* value) {
  return Guarded([&] {
    if (!value) return E_POINTER;
    Value stored;
    // Converted before the record is touched, so a failed conversion leaves the old value.
    if (HRESULT hr = ValueOfVariant(*value, stored); FAILED(hr)) return hr;
    return record_.Set(field, stored) ? S_OK : E_FAIL;
  });
}

}  // namespace pallwick::automation

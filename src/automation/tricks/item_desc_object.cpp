/*
 * Gives one item record two faces, VARIANTs for automation clients and Values for the core, under
 * one call lock, so that a read never meets a half-done write.
 */
#include "automation/tricks/item_desc_object.h"

#include "com/error_info.h"
#include "com/variant_value.h"

namespace pallwick::automation {

using com::PeerPort;
using com::StoreValue;
using com::ValueOfVariant;

std::shared_ptr<ItemDesc> ItemDescObject::NewPeerPort(const ThreadFileSystem& state) {
  return PeerPort<ItemDesc>(New(state));
}

// A stored value may be a client's object: copying it out, and releasing the one a write replaces, run
// client code.
HRESULT ItemDescObject::Read(ItemField field, VARIANT* result) {
  return SerialCall(this, state_.calls(), [&] {
    if (!result) return E_POINTER;
    // An out VARIANT may arrive uninitialised, so it is made Empty before a value is stored in it.
    VariantInit(result);
    return StoreValue(record_.Get(field).value(), *result);
  });
}

HRESULT ItemDescObject::Write(ItemField field, VARIANT* value) {
  return SerialCall(this, state_.calls(), [&] {
    if (!value) return E_POINTER;
    Value stored;
    // Conversion goes into a local first: a value that cannot be converted leaves the stored
    // member as it was.
    if (HRESULT hr = ValueOfVariant(*value, stored); FAILED(hr)) return hr;
    return record_.Set(field, stored) ? S_OK : E_FAIL;
  });
}

Outcome<Value> ItemDescObject::Get(ItemField field) {
  ReentrantLock::Held held(state_.calls());
  return record_.Get(field);
}

Status ItemDescObject::Set(ItemField field, const Value& value) {
  ReentrantLock::Held held(state_.calls());
  return record_.Set(field, value);
}

}  // namespace pallwick::automation

/*
 * Lets the core work with a collection or item description that a client supplies. FromClient
 * looks for an object of this module behind the pointer and uses its port directly; for any other
 * object it builds an adapter. The adapter stores each Value in a VARIANT, calls the member by
 * DISPID through Invoke, and reads the answer back as a Value. A failing HRESULT on that path goes
 * through FailureOfCall, so the core receives the same Status and Outcome results as from a port
 * of our own.
 */
#include "automation/tricks/client_adapters.h"

#include <wrl/client.h>

#include <limits>
#include <vector>

#include "automation/tricks/collection_object.h"
#include "com/com_object.h"
#include "com/error_info.h"
#include "identity/guids.h"
#include "automation/shared/interfaces.h"
#include "automation/tricks/item_desc_object.h"
#include "com/own_objects.h"
#include "com/variant_value.h"

using Microsoft::WRL::ComPtr;

namespace pallwick::automation {

using com::CallException;
using com::ChangeType;
using com::ComPeer;
using com::FailureOfCall;
using com::OwnObject;
using com::PeerPort;
using com::SetAbsent;
using com::StoreValue;
using com::ValueOfVariant;
using win32::Variant;

namespace {

// A client's object reached through IDispatch by DISPID.
class ClientObject : public ComPeer {
 public:
  explicit ClientObject(ComPtr<IDispatch> object) : object_(std::move(object)) {}
  IUnknown* Unknown() override { return object_.Get(); }

 protected:
  ~ClientObject() = default;

  // Calls member `id` with `arguments` in declaration order, a property put naming its value.
  Status Call(DISPID id, WORD flags, Variant* arguments, UINT count, Variant* result = nullptr) {
    // DISPPARAMS takes its arguments last first: Add's item, key, before, after travel as after,
    // before, key, item. The entries are shallow copies, so `arguments` still owns the texts and
    // objects and must outlive the call; nothing here may clear the copies.
    std::vector<VARIANTARG> reversed;
    for (UINT i = count; i-- > 0;) reversed.push_back(arguments[i].value());
    // IDispatch wants the value of a property put passed as the named argument DISPID_PROPERTYPUT.
    // Methods and property gets pass no named argument.
    DISPID named = DISPID_PROPERTYPUT;
    const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    DISPPARAMS params{reversed.data(), put ? &named : nullptr, count, put ? 1u : 0u};
    CallException exception;
    UINT argumentError = 0;
    const HRESULT hr = object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                       result ? result->get() : nullptr, exception.get(), &argumentError);
    // The exception goes along with the HRESULT because a member that fails with DISP_E_EXCEPTION
    // gives its number and description only there.
    if (FAILED(hr)) return FailureOfCall(hr, exception);
    return Succeeded();
  }

  static Status Stored(const Value& value, VARIANT& variant) {
    const HRESULT hr = StoreValue(value, variant);
    if (FAILED(hr)) {
      // No member was called, so there are no exception details; the empty one lets a failed
      // conversion be numbered in the same way as a failed call.
      CallException none;
      return FailureOfCall(hr, none);
    }
    return Succeeded();
  }

  static Outcome<Value> Read(const VARIANT& variant) {
    Value value;
    const HRESULT hr = ValueOfVariant(variant, value);
    if (FAILED(hr)) {
      CallException none;
      return FailureOfCall(hr, none);
    }
    return value;
  }

 private:
  ComPtr<IDispatch> object_;
};

class ClientCollection final : public ClientObject, public Collection {
 public:
  using ClientObject::ClientObject;

  Status Add(Value item, const std::optional<Text>& key) override {
    Variant arguments[4];
    if (Status stored = Stored(item, *arguments[0].get()); !stored) return stored;
    if (key) {
      if (Status stored = Stored(*key, *arguments[1].get()); !stored) return stored;
    } else {
      // An argument left out is marked absent rather than left Empty, since the client's Add would
      // receive Empty as a value of its own.
      SetAbsent(*arguments[1].get());
    }
    SetAbsent(*arguments[2].get());
    SetAbsent(*arguments[3].get());
    return Call(dispid::kCollectionAdd, DISPATCH_METHOD, arguments, 4);
  }

  Outcome<Value> Item(std::int32_t position) override {
    Variant index, result;
    SetPosition(position, *index.get());
    // Both flags are given because an object may implement Item as a method or as a property;
    // Count does the same.
    if (Status called = Call(dispid::kCollectionItem, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &index, 1, &result);
        !called)
      return called.error();
    return Read(result.value());
  }

  Outcome<std::int32_t> Count() override {
    Variant result, number;
    if (Status called = Call(dispid::kCollectionCount, DISPATCH_METHOD | DISPATCH_PROPERTYGET, nullptr, 0, &result);
        !called)
      return called.error();
    // The client may answer with any numeric type, an Integer or a Double for instance, so the
    // count is converted before it is read as a 32-bit number.
    if (HRESULT hr = ChangeType(result.value(), VT_I4, 0, *number.get()); FAILED(hr)) {
      CallException none;
      return FailureOfCall(hr, none);
    }
    return static_cast<std::int32_t>(V_I4(&number.value()));
  }

  Status Remove(std::int32_t position) override {
    Variant index;
    SetPosition(position, *index.get());
    return Call(dispid::kCollectionRemove, DISPATCH_METHOD, &index, 1);
  }

  bool RunsClientCode() const override { return true; }

 private:
  // The operations count positions in 16-bit integers, and a client's collection receives them so;
  // only a position past that range, which the wide counters reach, goes as a 32-bit one.
  static void SetPosition(std::int32_t position, VARIANT& index) {
    // 32767 still goes as VT_I2, 32768 as VT_I4.
    if (position >= std::numeric_limits<SHORT>::min() && position <= std::numeric_limits<SHORT>::max()) {
      V_VT(&index) = VT_I2;
      V_I2(&index) = static_cast<SHORT>(position);
    } else {
      V_VT(&index) = VT_I4;
      V_I4(&index) = position;
    }
  }
};

class ClientItemDesc final : public ClientObject, public ItemDesc {
 public:
  using ClientObject::ClientObject;

  Outcome<Value> Get(ItemField field) override {
    Variant result;
    if (Status called = Call(IdOf(field), DISPATCH_PROPERTYGET, nullptr, 0, &result); !called) return called.error();
    return Read(result.value());
  }

  Status Set(ItemField field, const Value& value) override {
    Variant argument;
    if (Status stored = Stored(value, *argument.get()); !stored) return stored;
    // An object is assigned by reference, as a script's Set does; any other value uses the plain
    // put.
    const bool object = argument.type() == VT_DISPATCH || argument.type() == VT_UNKNOWN;
    return Call(IdOf(field), object ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT, &argument, 1);
  }

 private:
  // The DISPIDs follow the order of ItemField: the enumerator with value 3 is member
  // kFirstItemField + 3. Reordering the enumeration would send reads and writes to other members.
  static DISPID IdOf(ItemField field) { return dispid::kFirstItemField + static_cast<DISPID>(field); }
};

// One of ours is known by its pointer alone, the one it was handed out as, or the one a client's
// QueryInterface answers with; whatever else an object claims, it is used through its IDispatch.
template <class Port, class Own, class Adapter>
std::shared_ptr<Port> FromClient(IUnknown* object, REFIID iid) {
  if (!object) return nullptr;
  ComPtr<IDispatch> theirs;
  // Looked up by pointer first, so an object of ours is recognised without a QueryInterface.
  Own* ours = OwnObject<Own>::Find(object);
  if (!ours) {
    // Asked for by `iid` but kept as IDispatch, so `iid` must name an interface derived from
    // IDispatch.
    if (FAILED(object->QueryInterface(iid, &theirs)) || !theirs) return nullptr;
    ours = OwnObject<Own>::Find(theirs.Get());
  }
  if (!ours) return std::make_shared<Adapter>(std::move(theirs));
  // If `ours` was found through `theirs`, that pointer still holds the object here, so it stays
  // alive until the new ComPtr has its own reference.
  return PeerPort<Port>(ComPtr<Own>(ours));
}

}  // namespace

std::shared_ptr<Collection> CollectionFromClient(IUnknown* object) {
  return FromClient<Collection, CollectionObject, ClientCollection>(object, kIidCollection);
}

std::shared_ptr<ItemDesc> ItemDescFromClient(IUnknown* object) {
  return FromClient<ItemDesc, ItemDescObject, ClientItemDesc>(object, kIidItemDesc);
}

}  // namespace pallwick::automation

#include "com/variant_value.h"

#include <memory>
#include <new>
#include <utility>

#include "component/base/failures.h"

namespace pallwick::com {

namespace {

// How many references and default values are followed to reach a value. A longer chain (a reference
// to itself, an object whose default value is itself) has no value: the platform would follow it
// until the stack or the patience of the caller ran out.
constexpr int kMostIndirections = 16;

// The object a VARIANT holds, directly or by a typed reference; null for anything else.
IDispatch* ObjectOf(const VARIANT& variant) {
  switch (V_VT(&variant)) {
    case VT_DISPATCH: return V_DISPATCH(&variant);
    case VT_BYREF | VT_DISPATCH: return *V_DISPATCHREF(&variant);
    default: return nullptr;
  }
}

// A client's value carried through the core untouched.
class VariantValue final : public OpaqueValue {
 public:
  // Takes over `copy`, leaving it empty.
  explicit VariantValue(VARIANT& copy) : variant_(copy) { VariantInit(&copy); }

  const VARIANT& variant() const { return variant_.value(); }

  Outcome<Text> TextForm() const override {
    Variant text;
    const HRESULT hr = ChangeType(variant_.value(), VT_BSTR, VARIANT_ALPHABOOL, *text.get());
    if (SUCCEEDED(hr)) return TextOfBstr(V_BSTR(&text.value()));
    if (hr == DISP_E_OVERFLOW) return Failure(failure::kOverflow);
    if (hr == E_OUTOFMEMORY) return Failure(failure::kOutOfMemory);
    return Failure(failure::kTypeMismatch);
  }

 private:
  Variant variant_;
};

// A by-reference argument that leads nowhere within kMostIndirections steps.
class UnreachableValue final : public OpaqueValue {
 public:
  Outcome<Text> TextForm() const override { return Failure(failure::kTypeMismatch); }
};

// The VARIANT a chain of VT_BYREF|VT_VARIANT ends at. DISP_E_BADVARTYPE for a reference whose
// pointer is NULL, DISP_E_TYPEMISMATCH for a chain longer than kMostIndirections.
HRESULT Referent(VARIANT* variant, VARIANT*& referent) {
  for (int step = 0; V_VT(variant) == (VT_BYREF | VT_VARIANT); ++step) {
    if (!V_VARIANTREF(variant)) return DISP_E_BADVARTYPE;
    if (step == kMostIndirections) return DISP_E_TYPEMISMATCH;
    variant = V_VARIANTREF(variant);
  }
  if ((V_VT(variant) & VT_BYREF) && !V_BYREF(variant)) return DISP_E_BADVARTYPE;
  referent = variant;
  return S_OK;
}

}  // namespace

HRESULT CheckVariant(const VARIANT& variant) {
  VARIANT* referent = nullptr;
  const HRESULT hr = Referent(const_cast<VARIANT*>(&variant), referent);
  return hr == DISP_E_BADVARTYPE ? hr : S_OK;
}

HRESULT ValueOfObject(const VARIANT& source, VARIANT& result) {
  // The platform's own conversion asks an object for its default value and converts that, for as long
  // as an object comes back; here the objects are asked first, a bounded number of times.
  Variant value;
  const VARIANT* current = &source;
  for (int depth = 0; IDispatch* object = ObjectOf(*current); ++depth) {
    if (depth == kMostIndirections) return DISP_E_TYPEMISMATCH;
    Variant next;
    DISPPARAMS none{};
    const HRESULT hr = object->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                      next.get(), nullptr, nullptr);
    // An object without a default value has no value of another type, as the platform's conversion says.
    if (FAILED(hr)) return hr == E_OUTOFMEMORY ? hr : DISP_E_TYPEMISMATCH;
    value = std::move(next);
    current = &value.value();
  }
  return VariantCopy(&result, const_cast<VARIANT*>(current));
}

HRESULT ChangeType(const VARIANT& source, VARTYPE type, USHORT flags, VARIANT& result) {
  if (!ObjectOf(source))
    return VariantChangeTypeEx(&result, const_cast<VARIANT*>(&source), LOCALE_USER_DEFAULT, flags, type);
  Variant value;
  if (HRESULT hr = ValueOfObject(source, *value.get()); FAILED(hr)) return hr;
  return VariantChangeTypeEx(&result, value.get(), LOCALE_USER_DEFAULT, flags, type);
}

Text TextOfBstr(BSTR bstr) {
  return bstr ? Text(reinterpret_cast<const char16_t*>(bstr), SysStringLen(bstr)) : Text();
}

HRESULT ValueOfVariant(const VARIANT& variant, Value& value) {
  VARIANT* referent = nullptr;
  if (HRESULT hr = Referent(const_cast<VARIANT*>(&variant), referent); FAILED(hr)) return hr;
  Variant copy;
  const HRESULT hr = VariantCopyInd(copy.get(), referent);
  if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
  if (FAILED(hr)) return hr;
  switch (copy.type()) {
    case VT_EMPTY: value = Value(); break;
    case VT_NULL: value = Value(Null{}); break;
    case VT_BSTR: value = Value(TextOfBstr(V_BSTR(&copy.value()))); break;
    default: value = Value(Value::Opaque(std::make_shared<VariantValue>(*copy.get()))); break;
  }
  return S_OK;
}

HRESULT StoreValue(const Value& value, VARIANT& variant) {
  VariantInit(&variant);
  if (value.IsNull()) {
    V_VT(&variant) = VT_NULL;
  } else if (const Text* text = value.AsText()) {
    V_BSTR(&variant) = Bstr(*text).release();
    V_VT(&variant) = VT_BSTR;
  } else if (const std::int32_t* number = value.AsInt32()) {
    V_I4(&variant) = *number;
    V_VT(&variant) = VT_I4;
  } else if (const double* real = value.AsDouble()) {
    V_R8(&variant) = *real;
    V_VT(&variant) = VT_R8;
  } else if (const Date* date = value.AsDate()) {
    V_DATE(&variant) = date->serial;
    V_VT(&variant) = VT_DATE;
  } else if (const OpaqueValue* opaque = value.AsOpaque()) {
    if (auto* carried = dynamic_cast<const VariantValue*>(opaque))
      return VariantCopy(&variant, const_cast<VARIANT*>(&carried->variant()));
    Outcome<Text> text = opaque->TextForm();
    if (!text) return DISP_E_TYPEMISMATCH;
    V_BSTR(&variant) = Bstr(text.value()).release();
    V_VT(&variant) = VT_BSTR;
  }
  return S_OK;
}

void SetAbsent(VARIANT& variant) {
  VariantInit(&variant);
  V_VT(&variant) = VT_ERROR;
  V_ERROR(&variant) = DISP_E_PARAMNOTFOUND;
}

bool IsAbsent(const VARIANT& variant) {
  VARIANT* referent = nullptr;
  return SUCCEEDED(Referent(const_cast<VARIANT*>(&variant), referent)) && V_VT(referent) == VT_ERROR &&
         V_ERROR(referent) == DISP_E_PARAMNOTFOUND;
}

VariantArgument::VariantArgument(VARIANT* argument) : status_(argument ? S_OK : E_POINTER) {
  if (FAILED(status_)) return;
  status_ = Referent(argument, target_);
  if (status_ == DISP_E_TYPEMISMATCH) {
    // A reference that leads nowhere is a value without a text form; the operation records that.
    before_ = Value(Value::Opaque(std::make_shared<UnreachableValue>()));
    status_ = S_OK;
  } else if (SUCCEEDED(status_)) {
    status_ = ValueOfVariant(*target_, before_);
  }
  value_ = before_;
}

void VariantArgument::WriteBack() {
  if (FAILED(status_) || !target_ || value_ == before_) return;
  // A typed reference can hold only its own type: text goes back into a reference to text or into
  // the VARIANT itself, and a reference to a number or an object is left as it was.
  const bool text_reference = V_VT(target_) == (VT_BYREF | VT_BSTR);
  if ((V_VT(target_) & VT_BYREF) && !text_reference) return;
  Variant fresh;
  const HRESULT hr = StoreValue(value_, *fresh.get());
  if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
  if (FAILED(hr)) return;
  if (text_reference) {
    if (fresh.type() != VT_BSTR) return;
    SysFreeString(*V_BSTRREF(target_));
    *V_BSTRREF(target_) = fresh.release().bstrVal;
  } else {
    VariantClear(target_);
    *target_ = fresh.release();
  }
}

}  // namespace pallwick::com

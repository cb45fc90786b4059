/*
 * Converts between a client's VARIANT and the core's Value. Empty, null and text become values of
 * the core's own; anything else travels as a VariantValue, a private copy that StoreValue later
 * hands back with its type intact. VariantArgument joins the two directions for one argument: it
 * reads the value when built, and WriteBack stores it only if it has changed since. Lack of memory
 * is mostly thrown as std::bad_alloc, while other failures come back as an HRESULT.
 */
#include "automation/variant_value.h"

#include <memory>
#include <new>

#include "component/failures.h"

namespace pallwick::automation {

namespace {

// A client's value carried through the core untouched.
class VariantValue final : public OpaqueValue {
 public:
  // Takes over `copy`, leaving it empty.
  explicit VariantValue(VARIANT& copy) : variant_(copy) { VariantInit(&copy); }
  // variant_ may own a string or an object reference, so a member-wise copy would clear it twice.
  VariantValue(const VariantValue&) = delete;
  VariantValue& operator=(const VariantValue&) = delete;
  ~VariantValue() override { VariantClear(&variant_); }

  const VARIANT& variant() const { return variant_; }

  Outcome<Text> TextForm() const override {
    Variant text;
    // VARIANT_ALPHABOOL makes a Boolean read as a word instead of -1 or 0. An object is converted
    // through its default property, so this can run client code.
    const HRESULT hr = VariantChangeTypeEx(&text, const_cast<VARIANT*>(&variant_), LOCALE_USER_DEFAULT,
                                           VARIANT_ALPHABOOL, VT_BSTR);
    if (SUCCEEDED(hr)) return TextOfBstr(V_BSTR(&text));
    if (hr == DISP_E_OVERFLOW) return Failure(failure::kOverflow);
    if (hr == E_OUTOFMEMORY) return Failure(failure::kOutOfMemory);
    return Failure(failure::kTypeMismatch);
  }

 private:
  VARIANT variant_;
};

// Follows nested VARIANT references to the innermost variable. A typed reference such as VT_BYREF
// | VT_BSTR ends the walk, and the result still points into the client's storage.
const VARIANT* Referent(const VARIANT* variant) {
  while (V_VT(variant) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(variant)) variant = V_VARIANTREF(variant);
  return variant;
}

}  // namespace

Bstr::Bstr(const Text& text)
    : bstr_(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()))) {
  if (!bstr_) throw std::bad_alloc();
}

Text TextOfBstr(BSTR bstr) {
  // A NULL BSTR counts as empty text, and the stored length keeps embedded NULs.
  return bstr ? Text(reinterpret_cast<const char16_t*>(bstr), SysStringLen(bstr)) : Text();
}

HRESULT ValueOfVariant(const VARIANT& variant, Value& value) {
  Variant copy;
  // Follows a typed reference too: VT_BYREF | VT_I4 arrives in `copy` as plain VT_I4. On failure
  // `value` is left untouched.
  const HRESULT hr = VariantCopyInd(&copy, const_cast<VARIANT*>(Referent(&variant)));
  if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
  if (FAILED(hr)) return hr;
  switch (V_VT(&copy)) {
    case VT_EMPTY: value = Value(); break;
    case VT_NULL: value = Value(Null{}); break;
    case VT_BSTR: value = Value(TextOfBstr(V_BSTR(&copy))); break;
    // Numbers land here as well, so a VT_I2 holding 5 goes back as VT_I2, not as VT_I4.
    default: value = Value(Value::Opaque(std::make_shared<VariantValue>(copy))); break;
  }
  return S_OK;
}

HRESULT StoreValue(const Value& value, VARIANT& variant) {
  // This frees nothing, so the caller must pass a VARIANT that owns nothing.
  VariantInit(&variant);
  if (value.IsNull()) {
    V_VT(&variant) = VT_NULL;
  } else if (const Text* text = value.AsText()) {
    // The string is set before the type: if the allocation throws, the VARIANT is still VT_EMPTY
    // and can be cleared.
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
  const VARIANT* referent = Referent(&variant);
  return V_VT(referent) == VT_ERROR && V_ERROR(referent) == DISP_E_PARAMNOTFOUND;
}

VariantArgument::VariantArgument(VARIANT* argument)
    : target_(argument ? const_cast<VARIANT*>(Referent(argument)) : nullptr),
      before_(),
      status_(target_ ? ValueOfVariant(*target_, before_) : E_POINTER),
      value_(before_) {}

void VariantArgument::WriteBack() {
  if (FAILED(status_) || value_ == before_) return;
  Variant fresh;
  const HRESULT hr = StoreValue(value_, fresh);
  if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
  if (FAILED(hr)) return;
  if (V_VT(target_) == (VT_BYREF | VT_BSTR) && V_VT(&fresh) == VT_BSTR) {
    // A typed reference to text keeps its type; only the text it refers to changes.
    SysFreeString(*V_BSTRREF(target_));
    *V_BSTRREF(target_) = V_BSTR(&fresh);
    // The client's variable owns the string now; without this, `fresh` would free it on leaving.
    VariantInit(&fresh);
    return;
  }
  // A reference VARIANT owns nothing; any other VARIANT is cleared before it takes the new value.
  if (!(V_VT(target_) & VT_BYREF)) VariantClear(target_);
  *target_ = fresh;
  VariantInit(&fresh);
}

}  // namespace pallwick::automation

#pragma once
// Owned BSTRs and VARIANTs, the DLL under test and short ways to reach the objects' state.

#include <wrl/client.h>

#include <string>
#include <vector>

#include "layout.h"

namespace e2e {

using Microsoft::WRL::ComPtr;

class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(const std::wstring& text);
  ~Bstr() { SysFreeString(value_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return value_; }
  BSTR* out();
  std::wstring text() const;

 private:
  BSTR value_ = nullptr;
};

class Variant {
 public:
  Variant() { VariantInit(&value_); }
  explicit Variant(const std::wstring& text);
  static Variant Null();
  static Variant Short(short number);
  ~Variant() { VariantClear(&value_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  Variant(Variant&& other) noexcept : value_(other.value_) { VariantInit(&other.value_); }
  VARIANT* get() { return &value_; }
  // Cleared first, for an out parameter.
  VARIANT* out();
  VARTYPE type() const { return value_.vt; }
  const VARIANT& value() const { return value_; }
  // The text of a VT_BSTR; "<vt N>" for any other type, so a wrong type shows in the comparison.
  std::wstring text() const;

 private:
  VARIANT value_;
};

// The Windows path of the DLL under test, from the command line.
const std::wstring& DllPath();
void SetDllPath(std::wstring path);

ComPtr<ITricksLayout> NewTricks();
ComPtr<IItemDescLayout> NewItemDesc();

short ErrorNum(ITricksLayout* tricks);
std::wstring ErrorDesc(ITricksLayout* tricks);
std::wstring ErrorSrc(ITricksLayout* tricks);
long Count(ICollectionLayout* list);
std::vector<std::wstring> Entries(ICollectionLayout* list);
std::vector<std::wstring> DirList(ITricksLayout* tricks);
std::vector<std::wstring> FileList(ITricksLayout* tricks);
// The same COM object, by its IUnknown identity.
bool SameObject(IUnknown* a, IUnknown* b);

}  // namespace e2e

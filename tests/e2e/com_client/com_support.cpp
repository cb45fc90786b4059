#include "com_support.h"

#include <utility>

namespace e2e {

Bstr::Bstr(const std::wstring& text) : value_(SysAllocStringLen(text.data(), UINT(text.size()))) {}

BSTR* Bstr::out() {
  SysFreeString(value_);
  value_ = nullptr;
  return &value_;
}

std::wstring Bstr::text() const { return value_ ? std::wstring(value_, SysStringLen(value_)) : std::wstring(); }

Variant::Variant(const std::wstring& text) : Variant() {
  value_.vt = VT_BSTR;
  value_.bstrVal = SysAllocStringLen(text.data(), UINT(text.size()));
}

Variant Variant::Null() {
  Variant v;
  v.value_.vt = VT_NULL;
  return v;
}

Variant Variant::Short(short number) {
  Variant v;
  v.value_.vt = VT_I2;
  v.value_.iVal = number;
  return v;
}

VARIANT* Variant::out() {
  VariantClear(&value_);
  return &value_;
}

std::wstring Variant::text() const {
  if (value_.vt != VT_BSTR) return L"<vt " + std::to_wstring(value_.vt) + L">";
  return value_.bstrVal ? std::wstring(value_.bstrVal, SysStringLen(value_.bstrVal)) : std::wstring();
}

namespace {
std::wstring& DllPathStore() {
  static std::wstring path;
  return path;
}
}  // namespace

const std::wstring& DllPath() { return DllPathStore(); }
void SetDllPath(std::wstring path) { DllPathStore() = std::move(path); }

ComPtr<ITricksLayout> NewTricks() {
  ComPtr<ITricksLayout> tricks;
  CoCreateInstance(kClsidTricks, nullptr, CLSCTX_INPROC_SERVER, kIidTricks,
                   reinterpret_cast<void**>(tricks.GetAddressOf()));
  return tricks;
}

ComPtr<IItemDescLayout> NewItemDesc() {
  ComPtr<IItemDescLayout> item;
  CoCreateInstance(kClsidItemDesc, nullptr, CLSCTX_INPROC_SERVER, kIidItemDesc,
                   reinterpret_cast<void**>(item.GetAddressOf()));
  return item;
}

short ErrorNum(ITricksLayout* tricks) {
  short number = -12345;
  tricks->get_ErrorNum(&number);
  return number;
}

std::wstring ErrorDesc(ITricksLayout* tricks) {
  Bstr text;
  tricks->get_ErrorDesc(text.out());
  return text.text();
}

std::wstring ErrorSrc(ITricksLayout* tricks) {
  Bstr text;
  tricks->get_ErrorSrc(text.out());
  return text.text();
}

long Count(ICollectionLayout* list) {
  long count = -1;
  list->Count(&count);
  return count;
}

std::vector<std::wstring> Entries(ICollectionLayout* list) {
  std::vector<std::wstring> entries;
  for (long i = 1; i <= Count(list); ++i) {
    VARIANT index;
    index.vt = VT_I4;
    index.lVal = i;
    Variant entry;
    list->Item(&index, entry.out());
    entries.push_back(entry.text());
  }
  return entries;
}

std::vector<std::wstring> DirList(ITricksLayout* tricks) {
  ComPtr<ICollectionLayout> list;
  tricks->get_DirList(&list);
  return list ? Entries(list.Get()) : std::vector<std::wstring>{L"<no DirList>"};
}

std::vector<std::wstring> FileList(ITricksLayout* tricks) {
  ComPtr<ICollectionLayout> list;
  tricks->get_FileList(&list);
  return list ? Entries(list.Get()) : std::vector<std::wstring>{L"<no FileList>"};
}

bool SameObject(IUnknown* a, IUnknown* b) {
  ComPtr<IUnknown> ua, ub;
  if (!a || !b || FAILED(a->QueryInterface(IID_PPV_ARGS(&ua))) || FAILED(b->QueryInterface(IID_PPV_ARGS(&ub))))
    return false;
  return ua.Get() == ub.Get();
}

}  // namespace e2e

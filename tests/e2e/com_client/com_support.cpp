/*
 * Turns what the COM objects return into plain strings, numbers and vectors that a test can
 * compare. The property readers drop the HRESULT, so a failed call shows up as a wrong value
 * rather than an error. DirList and FileList fetch a collection and pass it to Entries, which
 * converts each item with TextOf. NewTricks and NewItemDesc need COM initialised on the calling
 * thread.
 */
#include "com_support.h"

#include <utility>

namespace e2e {

std::wstring TextOf(const Bstr& text) { return std::wstring(text.view()); }

std::wstring TextOf(const Variant& value) {
  if (value.type() != VT_BSTR) return L"<vt " + std::to_wstring(value.type()) + L">";
  const BSTR text = value.value().bstrVal;
  // A null BSTR counts as an empty string. Taking the length from SysStringLen keeps embedded null
  // characters, at which a plain pointer copy would stop.
  return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
}

Variant NullVariant() {
  Variant v;
  v.get()->vt = VT_NULL;
  return v;
}

Variant ShortVariant(short number) {
  Variant v;
  v.get()->vt = VT_I2;
  v.get()->iVal = number;
  return v;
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
  // Stays in place if the getter fails without writing, so the comparison shows it.
  short number = -12345;
  tricks->get_ErrorNum(&number);
  return number;
}

std::wstring ErrorDesc(ITricksLayout* tricks) {
  Bstr text;
  tricks->get_ErrorDesc(text.out());
  return TextOf(text);
}

std::wstring ErrorSrc(ITricksLayout* tricks) {
  Bstr text;
  tricks->get_ErrorSrc(text.out());
  return TextOf(text);
}

long Count(ICollectionLayout* list) {
  long count = -1;
  list->Count(&count);
  return count;
}

std::vector<std::wstring> Entries(ICollectionLayout* list) {
  std::vector<std::wstring> entries;
  // Items are numbered from 1. If Count fails without writing, it gives -1 and the loop ends at
  // once.
  for (long i = 1; i <= Count(list); ++i) {
    VARIANT index;
    index.vt = VT_I4;
    index.lVal = i;
    Variant entry;
    list->Item(&index, entry.out());
    entries.push_back(TextOf(entry));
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
  // COM guarantees one fixed pointer per object only for IUnknown, so other interface pointers
  // can't be compared directly. Two nulls are not the same object.
  ComPtr<IUnknown> ua, ub;
  if (!a || !b || FAILED(a->QueryInterface(IID_PPV_ARGS(&ua))) || FAILED(b->QueryInterface(IID_PPV_ARGS(&ub))))
    return false;
  return ua.Get() == ub.Get();
}

}  // namespace e2e

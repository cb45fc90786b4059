/*
 * Builds the whole list of values under HKEY_CLASSES_ROOT in memory and then writes it in order;
 * the first failure ends the run, and what was written before it stays. Removal works on whole key
 * trees in two rounds: first the keys of this build's target, then the keys shared with the other
 * target, and those only when the type library's locale key has no target left. Both directions
 * take their paths from the same tables and key functions, so a class or interface added to a
 * table is registered and unregistered alike.
 */
#include "automation/registration.h"

#include <string>
#include <vector>

#include "automation/guids.h"
#include "automation/module.h"

namespace pallwick::automation {

namespace {

#ifdef _WIN64
// Names the subkey of the locale key that holds this build's library path. The two builds differ
// here, so their entries lie side by side and UnregisterServer can count who is left.
constexpr const wchar_t* kTarget = L"win64";
#else
constexpr const wchar_t* kTarget = L"win32";
#endif

// Owns one open key and closes it at the end of the scope, early returns included. It can't be
// copied, as two owners would close the same handle twice.
class RegistryKey {
 public:
  RegistryKey() = default;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  ~RegistryKey() {
    if (key_) RegCloseKey(key_);
  }
  // For the call that opens the key. Use it once per object: a handle already held would be
  // overwritten without being closed.
  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// A GUID in braces takes 38 characters and a terminator, so 40 are enough and the result needs no
// check.
std::wstring Braced(REFGUID guid) {
  wchar_t text[40];
  StringFromGUID2(guid, text, 40);
  return text;
}

// Despite the name it answers success too: ERROR_SUCCESS becomes S_OK, and ERROR_ACCESS_DENIED (5)
// becomes 0x80070005.
HRESULT Failed(LSTATUS status) { return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status); }

// Sets a text value (the default value when `name` is null) of HKCR\`path`, creating the key.
HRESULT SetText(const std::wstring& path, const wchar_t* name, const std::wstring& data) {
  RegistryKey key;
  if (HRESULT hr = Failed(RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                          key.out(), nullptr));
      FAILED(hr))
    return hr;
  // The size is in bytes and includes the terminator: L"3.0" gives (3 + 1) * 2 = 8.
  return Failed(RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                               static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))));
}

// `name` is borrowed, so it must outlive the list; the values built here use literals.
struct Value {
  std::wstring path;
  const wchar_t* name;  // null: the key's default value
  std::wstring data;
};

HRESULT SetAll(const std::vector<Value>& values) {
  for (const Value& value : values)
    if (HRESULT hr = SetText(value.path, value.name, value.data); FAILED(hr)) return hr;
  return S_OK;
}

// A key that exists but can't be opened for reading also counts as absent.
bool Exists(const std::wstring& path) {
  RegistryKey key;
  return RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, key.out()) == ERROR_SUCCESS;
}

// Made for braced GUIDs: a text that doesn't fit 64 characters with its terminator answers empty,
// just like a missing value.
std::wstring DefaultText(const std::wstring& path) {
  wchar_t data[64];
  DWORD size = sizeof data;
  if (RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
    return {};
  return data;
}

// Counts direct children only. A key that is missing or can't be opened answers 0.
DWORD SubkeyCount(const std::wstring& path) {
  RegistryKey key;
  DWORD count = 0;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, key.out()) != ERROR_SUCCESS) return 0;
  RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr);
  return count;
}

// Removes HKCR\`path` with everything below it; a key already gone is no failure.
HRESULT RemoveTree(const std::wstring& path) {
  LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, path.c_str());
  if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) {
    // Some versions of the platform empty the key without removing it.
    status = RegDeleteKeyW(HKEY_CLASSES_ROOT, path.c_str());
    if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
  }
  return Failed(status);
}

// Stops at the first failure, leaving the later trees in place.
HRESULT RemoveTrees(const std::vector<std::wstring>& trees) {
  for (const std::wstring& tree : trees)
    if (HRESULT hr = RemoveTree(tree); FAILED(hr)) return hr;
  return S_OK;
}

// Drops the last separator as well: C:\Tools\a.dll gives C:\Tools. A path without a separator
// gives an empty text.
std::wstring ModuleFolder() {
  std::wstring path = ModulePath();
  const auto separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

struct ClassEntry {
  const GUID& clsid;
  const wchar_t* progId;
};
const ClassEntry kClasses[] = {{kClsidTricks, L"Pallwick.Tricks"}, {kClsidItemDesc, L"Pallwick.ItemDesc"}};

struct InterfaceEntry {
  const GUID& iid;
  const wchar_t* name;
};
const InterfaceEntry kInterfaces[] = {
    {kIidTricks, L"_Tricks"}, {kIidItemDesc, L"_ItemDesc"}, {kIidTricksEvents, L"__Tricks"}};
// Kept out of kInterfaces because both directions treat it conditionally.
const InterfaceEntry kCollectionInterface{kIidCollection, L"Collection"};

std::wstring ClassKey(const ClassEntry& entry) { return L"CLSID\\" + Braced(entry.clsid); }
std::wstring InterfaceKey(const InterfaceEntry& entry) { return L"Interface\\" + Braced(entry.iid); }
std::wstring LibraryKey() { return L"TypeLib\\" + Braced(kLibraryId); }
std::wstring VersionKey() { return LibraryKey() + L"\\3.0"; }
std::wstring LocaleKey() { return VersionKey() + L"\\0"; }

// The automation marshaller serves as proxy and stub for the interface and finds its description
// through the TypeLib key, so "3.0" here must match the subkey in VersionKey.
std::vector<Value> InterfaceValues(const InterfaceEntry& entry) {
  const std::wstring key = InterfaceKey(entry);
  const std::wstring marshaller = Braced(kClsidAutomationMarshaller);
  return {{key, nullptr, entry.name},
          {key + L"\\ProxyStubClsid", nullptr, marshaller},
          {key + L"\\ProxyStubClsid32", nullptr, marshaller},
          {key + L"\\TypeLib", nullptr, Braced(kLibraryId)},
          {key + L"\\TypeLib", L"Version", L"3.0"}};
}

}  // namespace

HRESULT RegisterServer() {
  const std::wstring module = ModulePath();
  if (module.empty()) return HRESULT_FROM_WIN32(GetLastError());
  std::vector<Value> values;
  for (const ClassEntry& entry : kClasses) {
    const std::wstring key = ClassKey(entry);
    values.push_back({key, nullptr, entry.progId});
    values.push_back({key + L"\\InprocServer32", nullptr, module});
    // Apartment makes COM call each object on the thread of its apartment, which the file system
    // shared per thread relies on.
    values.push_back({key + L"\\InprocServer32", L"ThreadingModel", L"Apartment"});
    values.push_back({key + L"\\ProgID", nullptr, entry.progId});
    values.push_back({key + L"\\TypeLib", nullptr, Braced(kLibraryId)});
    values.push_back({entry.progId, nullptr, entry.progId});
    // The way from name to class; the ProgID value above is the way back.
    values.push_back({std::wstring(entry.progId) + L"\\CLSID", nullptr, Braced(entry.clsid)});
  }
  values.push_back({VersionKey(), nullptr, L"Pallwick"});
  values.push_back({VersionKey() + L"\\FLAGS", nullptr, L"0"});
  values.push_back({VersionKey() + L"\\HELPDIR", nullptr, ModuleFolder()});
  values.push_back({LocaleKey() + L"\\" + kTarget, nullptr, module});
  for (const InterfaceEntry& entry : kInterfaces)
    for (Value& value : InterfaceValues(entry)) values.push_back(std::move(value));
  // Another library may have registered the collection interface already; its registration stands.
  if (!Exists(InterfaceKey(kCollectionInterface)))
    for (Value& value : InterfaceValues(kCollectionInterface)) values.push_back(std::move(value));
  return SetAll(values);
}

HRESULT UnregisterServer() {
  // Class and interface keys belong to this build's registry view (a 64-bit system keeps them apart
  // for 32-bit programs); programmatic identifiers and the type library are shared by both builds and
  // stay while the other build's type library is still registered.
  std::vector<std::wstring> trees;
  for (const ClassEntry& entry : kClasses) trees.push_back(ClassKey(entry));
  for (const InterfaceEntry& entry : kInterfaces) trees.push_back(InterfaceKey(entry));
  // A missing or foreign owner never equals our braced identifier, so the key then stays.
  if (DefaultText(InterfaceKey(kCollectionInterface) + L"\\TypeLib") == Braced(kLibraryId))
    trees.push_back(InterfaceKey(kCollectionInterface));
  // Has to go in this first round, or the count below would still include this build.
  trees.push_back(LocaleKey() + L"\\" + kTarget);
  if (HRESULT hr = RemoveTrees(trees); FAILED(hr)) return hr;
  // With win32 and win64 both registered, removing win32 leaves a count of 1, and the shared keys
  // stay for the other build.
  if (SubkeyCount(LocaleKey()) > 0) return S_OK;

  trees.clear();
  for (const ClassEntry& entry : kClasses) trees.push_back(entry.progId);
  trees.push_back(VersionKey());
  if (HRESULT hr = RemoveTrees(trees); FAILED(hr)) return hr;
  // Removing the tree would take other versions of the library with it, so the key goes only when
  // our version was the last.
  if (Exists(LibraryKey()) && SubkeyCount(LibraryKey()) == 0) return RemoveTree(LibraryKey());
  return S_OK;
}

}  // namespace pallwick::automation

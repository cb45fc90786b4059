#include "automation/module/registration/registration.h"

#include <optional>
#include <string>
#include <vector>

#include "com/error_info.h"
#include "identity/guids.h"
#include "automation/module/registration/registration_table.h"
#include "platform/win32/raii.h"

namespace pallwick::automation {

using com::Guarded;

namespace {

using win32::RegistryKey;

HRESULT HresultOf(LSTATUS status) { return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status); }

const wchar_t* ValueName(const RegistryText& text) { return text.name.empty() ? nullptr : text.name.c_str(); }

HRESULT Write(const RegistryText& text) {
  RegistryKey key;
  if (HRESULT hr = HresultOf(RegCreateKeyExW(HKEY_CLASSES_ROOT, text.key.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                             nullptr, key.out(), nullptr));
      FAILED(hr))
    return hr;
  return HresultOf(RegSetValueExW(key.get(), ValueName(text), 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(text.data.c_str()),
                                  static_cast<DWORD>((text.data.size() + 1) * sizeof(wchar_t))));
}

HRESULT WriteAll(const std::vector<RegistryText>& entries) {
  for (const RegistryText& entry : entries)
    if (HRESULT hr = Write(entry); FAILED(hr)) return hr;
  return S_OK;
}

// The text of a value (the default value when `name` is empty); nothing when it is missing.
std::optional<std::wstring> Read(const std::wstring& key, const std::wstring& name) {
  const wchar_t* value = name.empty() ? nullptr : name.c_str();
  DWORD size = 0;
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), value, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), value, RRF_RT_REG_SZ, nullptr, data.data(), &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  data.resize(wcslen(data.c_str()));
  return data;
}

bool Exists(const std::wstring& path) {
  RegistryKey key;
  return RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, key.out()) == ERROR_SUCCESS;
}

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
  return HresultOf(status);
}

HRESULT RemoveTrees(const std::vector<std::wstring>& trees) {
  for (const std::wstring& tree : trees)
    if (HRESULT hr = RemoveTree(tree); FAILED(hr)) return hr;
  return S_OK;
}

std::optional<BY_HANDLE_FILE_INFORMATION> Identity(const std::wstring& path) {
  const win32::FileHandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
  return info;
}

// Whether `path` names the file `module`: the same text in any letter case, or another name (a short
// name, a link) of the same file.
bool NamesFile(const std::wstring& path, const std::wstring& module) {
  if (_wcsicmp(path.c_str(), module.c_str()) == 0) return true;
  const auto named = Identity(path);
  const auto own = Identity(module);
  return named && own && named->dwVolumeSerialNumber == own->dwVolumeSerialNumber &&
         named->nFileIndexHigh == own->nFileIndexHigh && named->nFileIndexLow == own->nFileIndexLow;
}

// A key whose default value names a file (and, after it, `resource` of that file) is this file's to
// remove when it names this file, or names none (a registration left half written).
bool BelongsToFile(const std::wstring& key, const std::wstring& module, const std::wstring& resource = {}) {
  auto named = Read(key, L"");
  if (!named) return true;
  if (named->size() < resource.size() ||
      _wcsicmp(named->c_str() + named->size() - resource.size(), resource.c_str()) != 0)
    return false;
  named->resize(named->size() - resource.size());
  return NamesFile(*named, module);
}

bool CollectionInterfaceIsOurs() {
  const RegistryText owner = CollectionInterfaceOwner();
  return Read(owner.key, owner.name) == owner.data;
}

bool CollectionInterfaceIsFree() {
  for (const RegistryText& mark : CollectionInterfaceMarks())
    if (Read(mark.key, mark.name)) return false;
  return true;
}

HRESULT Register(const std::wstring& module) {
  if (HRESULT hr = WriteAll(ServerEntries(module)); FAILED(hr)) return hr;
  if (HRESULT hr = WriteAll(SharedEntries()); FAILED(hr)) return hr;
  if (CollectionInterfaceIsFree() || CollectionInterfaceIsOurs()) return WriteAll(CollectionInterfaceEntries());
  return S_OK;
}

// Class and interface keys belong to this build's registry view (a 64-bit system keeps them apart for
// 32-bit programs); programmatic identifiers and the type library keys are shared by both builds and
// each library's stay while the other build's copy of that library is still registered.
HRESULT Unregister(const std::wstring& module) {
  std::vector<std::wstring> trees;
  for (const RegisteredClass& entry : kRegisteredClasses)
    if (BelongsToFile(ClassServerKey(entry.clsid), module)) trees.push_back(ClassKey(entry.clsid));
  // The interfaces are described by this view's type libraries: they go with them.
  for (const RegisteredLibrary& library : kRegisteredLibraries) {
    if (!BelongsToFile(LibraryTargetKey(library), module, library.resource)) continue;
    for (const OwnInterface& entry : kOwnInterfaces)
      if (&entry.library == &library) trees.push_back(InterfaceKey(entry.iid));
    if (&library == &kRegisteredLibraries[0] && CollectionInterfaceIsOurs())
      trees.push_back(InterfaceKey(kIidCollection));
    trees.push_back(LibraryTargetKey(library));
  }
  if (HRESULT hr = RemoveTrees(trees); FAILED(hr)) return hr;

  trees.clear();
  for (const RegisteredLibrary& library : kRegisteredLibraries) {
    if (SubkeyCount(LibraryLocaleKey(library)) > 0) continue;
    for (const RegisteredClass& entry : kRegisteredClasses) {
      if (&entry.library != &library || Exists(ClassKey(entry.clsid))) continue;
      trees.push_back(entry.progId);
      if (entry.versionIndependentProgId) trees.push_back(entry.versionIndependentProgId);
    }
    trees.push_back(LibraryVersionKey(library));
  }
  if (HRESULT hr = RemoveTrees(trees); FAILED(hr)) return hr;
  for (const RegisteredLibrary& library : kRegisteredLibraries)
    if (Exists(LibraryKey(library)) && SubkeyCount(LibraryKey(library)) == 0)
      if (HRESULT hr = RemoveTree(LibraryKey(library)); FAILED(hr)) return hr;
  return S_OK;
}

}  // namespace

HRESULT RegisterServer(const std::wstring& module) noexcept {
  return Guarded([&] { return Register(module); });
}
HRESULT UnregisterServer(const std::wstring& module) noexcept {
  return Guarded([&] { return Unregister(module); });
}

}  // namespace pallwick::automation

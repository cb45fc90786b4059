#pragma once
// The one table of registry data that registers this build: what DllRegisterServer writes is what the
// installer packages carry as their registry entries, so the two cannot differ. Every entry is a text
// value under HKEY_CLASSES_ROOT in this build's registry view.

#include <windows.h>

#include <string>
#include <vector>

namespace pallwick::automation {

struct RegistryText {
  std::wstring key;
  std::wstring name;  // empty: the key's default value
  std::wstring data;
};

// Both classes as in-process servers of `file`, the type library for this build's target and
// Pallwick's own interfaces. `file` is the DLL's path in the words of whoever writes the entries: the
// DLL gives its own path, an installer a reference it resolves when it installs.
std::vector<RegistryText> ServerEntries(const std::wstring& file);

// The entries that a 64-bit system keeps once for both registry views, the same for both builds: the
// programmatic identifiers and the type library's version key. The library has no help directory: a
// folder written in that shared key would be that of whichever build registered last.
std::vector<RegistryText> SharedEntries();

// The collection interface shares its identifier with the platform's collection library. Its
// registration is ours to write only where nothing registers the identifier yet (none of its marks is
// there) or where the registration there names our type library (its owner value has our data).
std::vector<RegistryText> CollectionInterfaceEntries();
std::vector<RegistryText> CollectionInterfaceMarks();
RegistryText CollectionInterfaceOwner();

// The parts DllUnregisterServer takes apart one by one.
struct RegisteredClass {
  const GUID& clsid;
  const wchar_t* progId;
};
extern const RegisteredClass kRegisteredClasses[2];
extern const GUID* const kOwnInterfaces[3];

std::wstring ClassKey(const GUID& clsid);
std::wstring ClassServerKey(const GUID& clsid);  // its default value names the server's file
std::wstring InterfaceKey(const GUID& iid);
std::wstring LibraryKey();
std::wstring LibraryVersionKey();
std::wstring LibraryLocaleKey();
std::wstring LibraryTargetKey();  // its default value names the file holding this target's library

}  // namespace pallwick::automation

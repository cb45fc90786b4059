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

// Where the DLL lies, in the words of whoever writes the entries: the DLL gives its own path, an
// installer gives references that it resolves when it installs.
struct ServerLocation {
  std::wstring file;
  std::wstring folder;  // without a trailing separator
};

// Both classes as in-process servers of `location.file`, their programmatic identifiers, the type
// library for this build's target and Pallwick's own interfaces.
std::vector<RegistryText> ServerEntries(const ServerLocation& location);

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

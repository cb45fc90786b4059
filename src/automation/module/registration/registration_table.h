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

// The classes as in-process servers of `file`, the type libraries for this build's target and
// Pallwick's own interfaces. `file` is the DLL's path in the words of whoever writes the entries: the
// DLL gives its own path, an installer a reference it resolves when it installs.
std::vector<RegistryText> ServerEntries(const std::wstring& file);

// The entries that a 64-bit system keeps once for both registry views, the same for both builds: the
// programmatic identifiers and the type libraries' version keys. A library has no help directory: a
// folder written in that shared key would be that of whichever build registered last.
std::vector<RegistryText> SharedEntries();

// The collection interface shares its identifier with the platform's collection library. Its
// registration is ours to write only where nothing registers the identifier yet (none of its marks is
// there) or where the registration there names our type library (its owner value has our data).
std::vector<RegistryText> CollectionInterfaceEntries();
std::vector<RegistryText> CollectionInterfaceMarks();
RegistryText CollectionInterfaceOwner();

// The parts DllUnregisterServer takes apart one by one.
struct RegisteredLibrary {
  const GUID& id;
  const wchar_t* version;   // "major.minor"
  const wchar_t* name;
  const wchar_t* resource;  // what follows the DLL's path to name this library: "" for the first, "\\2"
};
extern const RegisteredLibrary kRegisteredLibraries[2];

struct RegisteredClass {
  const GUID& clsid;
  const wchar_t* progId;
  const wchar_t* versionIndependentProgId;  // null for a class known by one identifier only
  const RegisteredLibrary& library;
};
extern const RegisteredClass kRegisteredClasses[4];

struct OwnInterface {
  const GUID& iid;
  const wchar_t* name;
  const RegisteredLibrary& library;
};
extern const OwnInterface kOwnInterfaces[10];

std::wstring ClassKey(const GUID& clsid);
std::wstring ClassServerKey(const GUID& clsid);  // its default value names the server's file
std::wstring InterfaceKey(const GUID& iid);
std::wstring LibraryKey(const RegisteredLibrary& library);
std::wstring LibraryVersionKey(const RegisteredLibrary& library);
std::wstring LibraryLocaleKey(const RegisteredLibrary& library);
// Its default value names the file holding this target's library, and the resource in it.
std::wstring LibraryTargetKey(const RegisteredLibrary& library);

}  // namespace pallwick::automation

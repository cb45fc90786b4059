/*
 * Builds the registry entries for the classes, the type library and the interfaces as lists of
 * key, value name and data, without touching the registry itself. The key functions build on one
 * another, so the entry lists and outside callers get the same spelling of each path.
 * ServerEntries varies with the file it is given and with the build's target, while SharedEntries
 * varies with neither.
 */
#include "automation/registration/registration_table.h"

#include <objbase.h>

#include "identity/guids.h"

namespace pallwick::automation {

namespace {

#ifdef _WIN64
constexpr const wchar_t* kTarget = L"win64";
#else
constexpr const wchar_t* kTarget = L"win32";
#endif

// The braced form takes 38 characters and a terminator, which the 40 here can hold;
// StringFromGUID2 writes nothing usable into a buffer that is too small.
std::wstring Braced(REFGUID guid) {
  wchar_t text[40];
  StringFromGUID2(guid, text, 40);
  return text;
}

struct NamedInterface {
  const GUID& iid;
  const wchar_t* name;
};

// Gives five values for one interface. The marshaller finds the type library through the TypeLib
// values, so Version must stay equal to the last part of LibraryVersionKey.
std::vector<RegistryText> InterfaceEntries(const NamedInterface& entry) {
  const std::wstring key = InterfaceKey(entry.iid);
  const std::wstring marshaller = Braced(kClsidAutomationMarshaller);
  return {{key, L"", entry.name},
          {key + L"\\ProxyStubClsid", L"", marshaller},
          {key + L"\\ProxyStubClsid32", L"", marshaller},
          {key + L"\\TypeLib", L"", Braced(kLibraryId)},
          {key + L"\\TypeLib", L"Version", L"3.0"}};
}

const NamedInterface kNamedInterfaces[] = {
    {kIidTricks, L"_Tricks"}, {kIidItemDesc, L"_ItemDesc"}, {kIidTricksEvents, L"__Tricks"}};
const NamedInterface kCollectionInterface{kIidCollection, L"Collection"};

}  // namespace

const RegisteredClass kRegisteredClasses[2] = {{kClsidTricks, L"Pallwick.Tricks"},
                                               {kClsidItemDesc, L"Pallwick.ItemDesc"}};
// The collection interface is left out because its identifier is shared: a caller that removes
// what this list names leaves it alone.
const GUID* const kOwnInterfaces[3] = {&kIidTricks, &kIidItemDesc, &kIidTricksEvents};

std::wstring ClassKey(const GUID& clsid) { return L"CLSID\\" + Braced(clsid); }
std::wstring ClassServerKey(const GUID& clsid) { return ClassKey(clsid) + L"\\InprocServer32"; }
std::wstring InterfaceKey(const GUID& iid) { return L"Interface\\" + Braced(iid); }
std::wstring LibraryKey() { return L"TypeLib\\" + Braced(kLibraryId); }
std::wstring LibraryVersionKey() { return LibraryKey() + L"\\3.0"; }
std::wstring LibraryLocaleKey() { return LibraryVersionKey() + L"\\0"; }
std::wstring LibraryTargetKey() { return LibraryLocaleKey() + L"\\" + kTarget; }

// Five entries for each of two classes, one for the library and five for each of three interfaces
// make 26.
std::vector<RegistryText> ServerEntries(const std::wstring& file) {
  std::vector<RegistryText> entries;
  for (const RegisteredClass& entry : kRegisteredClasses) {
    const std::wstring key = ClassKey(entry.clsid);
    entries.push_back({key, L"", entry.progId});
    entries.push_back({ClassServerKey(entry.clsid), L"", file});
    entries.push_back({ClassServerKey(entry.clsid), L"ThreadingModel", L"Apartment"});
    entries.push_back({key + L"\\ProgID", L"", entry.progId});
    entries.push_back({key + L"\\TypeLib", L"", Braced(kLibraryId)});
  }
  entries.push_back({LibraryTargetKey(), L"", file});
  for (const NamedInterface& entry : kNamedInterfaces)
    for (RegistryText& text : InterfaceEntries(entry)) entries.push_back(std::move(text));
  return entries;
}

std::vector<RegistryText> SharedEntries() {
  std::vector<RegistryText> entries;
  for (const RegisteredClass& entry : kRegisteredClasses) {
    entries.push_back({entry.progId, L"", entry.progId});
    entries.push_back({std::wstring(entry.progId) + L"\\CLSID", L"", Braced(entry.clsid)});
  }
  entries.push_back({LibraryVersionKey(), L"", L"Pallwick"});
  entries.push_back({LibraryVersionKey() + L"\\FLAGS", L"", L"0"});
  return entries;
}

std::vector<RegistryText> CollectionInterfaceEntries() { return InterfaceEntries(kCollectionInterface); }

// The data stays empty because these entries only say which values to look for, not what they
// hold.
std::vector<RegistryText> CollectionInterfaceMarks() {
  const std::wstring key = InterfaceKey(kIidCollection);
  return {{key, L"", L""}, {key + L"\\ProxyStubClsid32", L"", L""}, {key + L"\\TypeLib", L"", L""}};
}

// Must name the same value, with the same data, as the TypeLib entry from InterfaceEntries, or our
// own registration would not be recognised.
RegistryText CollectionInterfaceOwner() {
  return {InterfaceKey(kIidCollection) + L"\\TypeLib", L"", Braced(kLibraryId)};
}

}  // namespace pallwick::automation

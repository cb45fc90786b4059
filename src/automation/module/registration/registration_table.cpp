/*
 * Builds the registry keys and values that describe the classes, type libraries and interfaces,
 * without touching the registry itself. Three constant tables hold the facts, the key functions
 * turn identifiers into paths, and the entry functions combine both into lists that the
 * registration code writes. Entries are split by who may write them: those of one build, those
 * common to both builds, and those of the collection interface, which depend on what is registered
 * already. Unregistering uses the same key functions, so a changed path changes what is written
 * and what is removed together.
 */
#include "automation/module/registration/registration_table.h"

#include <objbase.h>

#include "identity/guids.h"

namespace pallwick::automation {

namespace {

#ifdef _WIN64
// The two builds differ in this last key part, so each has its own value below a library's locale
// key and can be removed without the other's.
constexpr const wchar_t* kTarget = L"win64";
#else
constexpr const wchar_t* kTarget = L"win32";
#endif

std::wstring Braced(REFGUID guid) {
  // The braced text of a GUID is 38 characters and a terminating null, so 40 always suffices.
  wchar_t text[40];
  StringFromGUID2(guid, text, 40);
  return text;
}

std::vector<RegistryText> InterfaceEntries(const OwnInterface& entry) {
  const std::wstring key = InterfaceKey(entry.iid);
  // This marshaller works from a type library, which is why the TypeLib key and its version are
  // written along with it.
  const std::wstring marshaller = Braced(kClsidAutomationMarshaller);
  return {{key, L"", entry.name},
          {key + L"\\ProxyStubClsid", L"", marshaller},
          {key + L"\\ProxyStubClsid32", L"", marshaller},
          {key + L"\\TypeLib", L"", Braced(entry.library.id)},
          {key + L"\\TypeLib", L"Version", entry.library.version}};
}

const RegisteredLibrary& kTricksLibrary = kRegisteredLibraries[0];
const RegisteredLibrary& kScanLibrary = kRegisteredLibraries[1];
// Kept out of kOwnInterfaces because ServerEntries writes that table unconditionally, while this
// interface may belong to another library.
const OwnInterface kCollectionInterface{kIidCollection, L"Collection", kTricksLibrary};

}  // namespace

// Order and addresses both matter: unregistering ties the collection interface to element 0, and
// matches classes and interfaces to a library by comparing addresses, so entries must refer to
// these elements and not to copies. The second resource is a backslash and 2, so for C:\\a.dll the
// registered value is C:\\a.dll\\2.
const RegisteredLibrary kRegisteredLibraries[2] = {{kLibraryId, L"3.0", L"Pallwick", L""},
                                                   {kScanLibraryId, L"1.0", L"PallwickScan", L"\\2"}};
const RegisteredClass kRegisteredClasses[4] = {{kClsidTricks, L"Pallwick.Tricks", nullptr, kTricksLibrary},
                                               {kClsidItemDesc, L"Pallwick.ItemDesc", nullptr, kTricksLibrary},
                                               {kClsidScan, L"Pallwick.Scan.1", L"Pallwick.Scan", kScanLibrary},
                                               {kClsidWatch, L"Pallwick.Watch.1", L"Pallwick.Watch", kScanLibrary}};
const OwnInterface kOwnInterfaces[10] = {
    {kIidTricks, L"_Tricks", kTricksLibrary},          {kIidItemDesc, L"_ItemDesc", kTricksLibrary},
    {kIidTricksEvents, L"__Tricks", kTricksLibrary},   {kIidScan, L"_Scan", kScanLibrary},
    {kIidScanEvents, L"__Scan", kScanLibrary},         {kIidScanResults, L"_ScanResults", kScanLibrary},
    {kIidScanEntry, L"_ScanEntry", kScanLibrary},      {kIidScanFailure, L"_ScanFailure", kScanLibrary},
    {kIidWatch, L"_Watch", kScanLibrary},              {kIidWatchEvents, L"__Watch", kScanLibrary}};

std::wstring ClassKey(const GUID& clsid) { return L"CLSID\\" + Braced(clsid); }
std::wstring ClassServerKey(const GUID& clsid) { return ClassKey(clsid) + L"\\InprocServer32"; }
std::wstring InterfaceKey(const GUID& iid) { return L"Interface\\" + Braced(iid); }
std::wstring LibraryKey(const RegisteredLibrary& library) { return L"TypeLib\\" + Braced(library.id); }
std::wstring LibraryVersionKey(const RegisteredLibrary& library) {
  return LibraryKey(library) + L"\\" + library.version;
}
// Holds one subkey per registered target. Unregistering counts them after removing its own, and
// keeps the shared keys while one is left.
std::wstring LibraryLocaleKey(const RegisteredLibrary& library) { return LibraryVersionKey(library) + L"\\0"; }
std::wstring LibraryTargetKey(const RegisteredLibrary& library) {
  return LibraryLocaleKey(library) + L"\\" + kTarget;
}

// The server file is the default value of ClassServerKey, which unregistering compares with its
// own path to decide whether the class is its to remove.
std::vector<RegistryText> ServerEntries(const std::wstring& file) {
  std::vector<RegistryText> entries;
  for (const RegisteredClass& entry : kRegisteredClasses) {
    const std::wstring key = ClassKey(entry.clsid);
    entries.push_back({key, L"", entry.progId});
    entries.push_back({ClassServerKey(entry.clsid), L"", file});
    entries.push_back({ClassServerKey(entry.clsid), L"ThreadingModel", L"Apartment"});
    entries.push_back({key + L"\\ProgID", L"", entry.progId});
    if (entry.versionIndependentProgId)
      entries.push_back({key + L"\\VersionIndependentProgID", L"", entry.versionIndependentProgId});
    entries.push_back({key + L"\\TypeLib", L"", Braced(entry.library.id)});
  }
  for (const RegisteredLibrary& library : kRegisteredLibraries)
    entries.push_back({LibraryTargetKey(library), L"", file + library.resource});
  for (const OwnInterface& entry : kOwnInterfaces)
    for (RegistryText& text : InterfaceEntries(entry)) entries.push_back(std::move(text));
  return entries;
}

// A versioned class gets two identifiers: Pallwick.Scan leads to the class directly and names
// Pallwick.Scan.1 as its current version. A class without the independent form stops after its
// first two entries.
std::vector<RegistryText> SharedEntries() {
  std::vector<RegistryText> entries;
  for (const RegisteredClass& entry : kRegisteredClasses) {
    entries.push_back({entry.progId, L"", entry.progId});
    entries.push_back({std::wstring(entry.progId) + L"\\CLSID", L"", Braced(entry.clsid)});
    if (!entry.versionIndependentProgId) continue;
    const std::wstring independent = entry.versionIndependentProgId;
    entries.push_back({independent, L"", independent});
    entries.push_back({independent + L"\\CLSID", L"", Braced(entry.clsid)});
    entries.push_back({independent + L"\\CurVer", L"", entry.progId});
  }
  for (const RegisteredLibrary& library : kRegisteredLibraries) {
    entries.push_back({LibraryVersionKey(library), L"", library.name});
    entries.push_back({LibraryVersionKey(library) + L"\\FLAGS", L"", L"0"});
  }
  return entries;
}

std::vector<RegistryText> CollectionInterfaceEntries() { return InterfaceEntries(kCollectionInterface); }

// Only key and name count here; the data stays empty because the caller asks just whether each
// value exists.
std::vector<RegistryText> CollectionInterfaceMarks() {
  const std::wstring key = InterfaceKey(kIidCollection);
  return {{key, L"", L""}, {key + L"\\ProxyStubClsid32", L"", L""}, {key + L"\\TypeLib", L"", L""}};
}

// Must match the TypeLib value InterfaceEntries writes for this interface, as the text is compared
// exactly, letter case included.
RegistryText CollectionInterfaceOwner() {
  return {InterfaceKey(kIidCollection) + L"\\TypeLib", L"", Braced(kLibraryId)};
}

}  // namespace pallwick::automation

// Writes NAME.manifest, the private side-by-side assembly manifest of this build's Pallwick.dll, into
// the current folder (built for the DLL's target and run at build time like the registry fragment
// writer):
//   assembly_manifest VERSION NAME   VERSION is the release's X.Y.Z; the assembly's version is X.Y.Z.0
// NAME is the assembly's name, which must not be the DLL's: Windows probes the application's folder for
// NAME.dll before NAME.manifest and, finding the DLL, looks only for a manifest embedded in it.
// Everything the manifest declares is read from the registration table's entries, so an application
// that activates the assembly sees the classes, threading model, type library and interfaces that
// registration would write.

#include <cstdio>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "identity/guids.h"
#include "automation/module/registration/registration_table.h"

using namespace pallwick;
using namespace pallwick::automation;

namespace {

#ifdef _WIN64
const std::string kArchitecture = "amd64";
#else
const std::string kArchitecture = "x86";
#endif

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The registration entries, looked up by key and value name; a missing one stops the writer, since
// a manifest without it would declare less than registration does.
class Entries {
 public:
  explicit Entries(std::vector<RegistryText> entries) : entries_(std::move(entries)) {}

  std::optional<std::string> Find(const std::wstring& key, const std::wstring& name = L"") const {
    for (const RegistryText& entry : entries_)
      if (_wcsicmp(entry.key.c_str(), key.c_str()) == 0 && _wcsicmp(entry.name.c_str(), name.c_str()) == 0)
        return Narrow(entry.data);
    return std::nullopt;
  }

  std::string Get(const std::wstring& key, const std::wstring& name = L"") const {
    if (auto data = Find(key, name)) return *data;
    std::fprintf(stderr, "assembly_manifest: the registration table has no %s%s%s\n", Narrow(key).c_str(),
                 name.empty() ? "" : " value ", Narrow(name).c_str());
    std::exit(1);
  }

 private:
  std::vector<RegistryText> entries_;
};

// The last part of a registry key: the identifier of a class, interface or library key.
std::string LastPart(const std::wstring& key) { return Narrow(key.substr(key.rfind(L'\\') + 1)); }

std::string Attribute(const std::string& name, const std::string& value) {
  std::string out = " " + name + "=\"";
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

std::string Manifest(const Entries& table, const std::string& version, const std::string& name) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\n"
      "  <assemblyIdentity" + Attribute("type", "win32") + Attribute("name", name) +
      Attribute("version", version + ".0") + Attribute("processorArchitecture", kArchitecture) + "/>\n"
      "  <file" + Attribute("name", "Pallwick.dll") + ">\n";
  for (const RegisteredClass& entry : kRegisteredClasses) {
    const std::wstring key = ClassKey(entry.clsid);
    text += "    <comClass" + Attribute("clsid", LastPart(key)) + Attribute("progid", table.Get(key + L"\\ProgID")) +
            Attribute("threadingModel", table.Get(ClassServerKey(entry.clsid), L"ThreadingModel")) +
            Attribute("tlbid", table.Get(key + L"\\TypeLib")) + Attribute("description", table.Get(key));
    // A class's other programmatic identifier is a progid element of its own.
    if (auto independent = table.Find(key + L"\\VersionIndependentProgID"))
      text += ">\n      <progid>" + *independent + "</progid>\n    </comClass>\n";
    else
      text += "/>\n";
  }
  // A library without a help directory declares an empty one: the attribute is required. Library
  // flags other than none would need their names here. A library other than the file's first names
  // its resource.
  for (const RegisteredLibrary& entry : kRegisteredLibraries) {
    const std::wstring library = LibraryVersionKey(entry);
    if (table.Get(library + L"\\FLAGS") != "0") {
      std::fprintf(stderr, "assembly_manifest: the type library's flags have no manifest form here\n");
      std::exit(1);
    }
    const std::string resource = Narrow(entry.resource);
    text += "    <typelib" + Attribute("tlbid", LastPart(LibraryKey(entry))) + Attribute("version", LastPart(library)) +
            Attribute("helpdir", table.Find(library + L"\\HELPDIR").value_or("")) +
            (resource.empty() ? "" : Attribute("resourceid", resource.substr(1))) + "/>\n";
  }
  text += "  </file>\n";
  std::vector<const GUID*> interfaces;
  for (const OwnInterface& entry : kOwnInterfaces) interfaces.push_back(&entry.iid);
  interfaces.push_back(&kIidCollection);
  for (const GUID* iid : interfaces) {
    const std::wstring key = InterfaceKey(*iid);
    text += "  <comInterfaceExternalProxyStub" + Attribute("iid", LastPart(key)) + Attribute("name", table.Get(key)) +
            Attribute("tlbid", table.Get(key + L"\\TypeLib")) +
            Attribute("proxyStubClsid32", table.Get(key + L"\\ProxyStubClsid32")) + "/>\n";
  }
  return text + "</assembly>\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || !std::regex_match(argv[1], std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")) ||
      !std::regex_match(argv[2], std::regex("[A-Za-z0-9_]+(\\.[A-Za-z0-9_]+)+"))) {
    // A name of two parts or more is never the DLL's, whose name has one part before ".dll".
    std::fprintf(stderr, "usage: assembly_manifest X.Y.Z NAME (NAME of two dotted parts or more)\n");
    return 2;
  }
  const std::string name = argv[2], file = name + ".manifest";
  std::vector<RegistryText> entries = ServerEntries(L"Pallwick.dll");
  for (const std::vector<RegistryText>& more : {SharedEntries(), CollectionInterfaceEntries()})
    entries.insert(entries.end(), more.begin(), more.end());
  std::ofstream out(file, std::ios::binary);
  out << Manifest(Entries(std::move(entries)), argv[1], name);
  if (!out) std::fprintf(stderr, "assembly_manifest: cannot write %s\n", file.c_str());
  return out ? 0 : 1;
}

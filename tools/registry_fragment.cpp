// Writes the registration table of this build as the installer's registry entries, into the current
// folder (built for the DLL's target and run at build time like the type library generator):
//   server.wxi  the server's entries, for the component that installs this build's file
//   shared.wxi  the entries both registry views share, for one component of a package
// The collection interface's entries are not among them: Windows Installer removes what a component
// wrote without looking at it again, which would take away another library's later registration of
// that shared identifier (docs/install.md says why the packages do without it).
// The entries name the file through the packager's variable ServerFileNN, the file's identifier in the
// package, NN being this build's bitness.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "automation/module/registration/registration_table.h"

using namespace pallwick::automation;

namespace {

#ifdef _WIN64
const std::string kBits = "64";
#else
const std::string kBits = "32";
#endif

// A stand-in for the file, replaced by the installer's own reference once the table's text is known to
// hold no bracket, which the installer would read as a reference.
const std::wstring kFileToken = L"\x1";

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

bool Plain(const std::wstring& text) {
  for (wchar_t c : text)
    if (c == L'[' || c == L']' || c > 0x7E) return false;
  return true;
}

std::string Attribute(const std::wstring& text) {
  std::string out;
  for (char c : Narrow(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\x1': out += "[#$(var.ServerFile" + kBits + ")]"; break;
      default: out += c;
    }
  }
  return out;
}

bool WriteFile(const char* name, const std::string& text) {
  std::ofstream out(name, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

std::string Include(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- Generated from the registration table. -->\n"
         "<Include>\n" + body + "</Include>\n";
}

std::string Values(const std::vector<RegistryText>& entries) {
  std::string body;
  for (const RegistryText& entry : entries) {
    body += "  <RegistryValue Root=\"HKCR\" Key=\"" + Attribute(entry.key) + "\"";
    if (!entry.name.empty()) body += " Name=\"" + Attribute(entry.name) + "\"";
    body += " Type=\"string\" Value=\"" + Attribute(entry.data) + "\"/>\n";
  }
  return body;
}

}  // namespace

int main() {
  const std::vector<RegistryText> server = ServerEntries(kFileToken);
  const std::vector<RegistryText> shared = SharedEntries();
  for (const auto* list : {&server, &shared})
    for (const RegistryText& entry : *list)
      if (!Plain(entry.key) || !Plain(entry.name) || !Plain(entry.data)) {
        std::fprintf(stderr, "registry_fragment: %s holds text an installer would not take as written\n",
                     Narrow(entry.key).c_str());
        return 1;
      }
  const bool written = WriteFile("server.wxi", Include(Values(server))) &&
                       WriteFile("shared.wxi", Include(Values(shared)));
  if (!written) std::fprintf(stderr, "registry_fragment: cannot write the fragments\n");
  return written ? 0 : 1;
}

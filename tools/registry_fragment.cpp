// Writes the registration table of this build as the installer's registry entries, into the current
// folder (built for the DLL's target and run at build time like the type library generator):
//   server.wxi             the server's entries, for the component that installs this build's file
//   shared.wxi             the entries both registry views share, for one component of a package
//   collection.wxi         the collection interface's entries, for a component of their own
//   collection-search.wxi  searches for what registers the collection interface on the machine
//   collection-condition.txt  when the collection interface's component may be installed
// The entries name the file through the packager's variable ServerFileNN, the file's identifier in the
// package, NN being this build's bitness.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "automation/registration/registration_table.h"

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

std::string NameAttribute(const RegistryText& text) {
  return text.name.empty() ? " Name=\"\"" : " Name=\"" + Attribute(text.name) + "\"";
}

std::string Win64Attribute() { return kBits == "64" ? " Win64=\"yes\"" : ""; }

bool WriteFile(const char* name, const std::string& text) {
  std::ofstream out(name, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

std::string Include(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- Generated from the registration table. -->\n"
         "<Include>\n" + body + "</Include>\n";
}

std::string Values(const std::vector<RegistryText>& entries, bool first_is_key_path) {
  std::string body;
  for (const RegistryText& entry : entries) {
    body += "  <RegistryValue Root=\"HKCR\" Key=\"" + Attribute(entry.key) + "\"";
    if (!entry.name.empty()) body += " Name=\"" + Attribute(entry.name) + "\"";
    body += " Type=\"string\" Value=\"" + Attribute(entry.data) + "\"";
    if (first_is_key_path && &entry == &entries.front()) body += " KeyPath=\"yes\"";
    body += "/>\n";
  }
  return body;
}

std::string Search(const std::string& property, const RegistryText& value) {
  return "  <Property Id=\"" + property + "\">\n    <RegistrySearch Id=\"" + property + "\" Root=\"HKCR\" Key=\"" +
         Attribute(value.key) + "\"" + NameAttribute(value) + " Type=\"raw\"" + Win64Attribute() +
         "/>\n  </Property>\n";
}

}  // namespace

int main() {
  const std::vector<RegistryText> server = ServerEntries(kFileToken);
  const std::vector<RegistryText> shared = SharedEntries();
  const std::vector<RegistryText> collection = CollectionInterfaceEntries();
  const std::vector<RegistryText> marks = CollectionInterfaceMarks();
  const RegistryText owner = CollectionInterfaceOwner();
  for (const auto* list : {&server, &shared, &collection, &marks})
    for (const RegistryText& entry : *list)
      if (!Plain(entry.key) || !Plain(entry.name) || !Plain(entry.data)) {
        std::fprintf(stderr, "registry_fragment: %s holds text an installer would not take as written\n",
                     Narrow(entry.key).c_str());
        return 1;
      }

  const std::string prefix = "COLLECTION" + kBits;
  std::string searches = Search(prefix + "_OWNER", owner);
  std::string any_mark;
  for (size_t i = 0; i < marks.size(); ++i) {
    const std::string property = prefix + "_MARK" + std::to_string(i + 1);
    searches += Search(property, marks[i]);
    any_mark += (i ? " OR " : "") + property;
  }
  const std::string condition =
      prefix + "_OWNER = \"" + Narrow(owner.data) + "\" OR NOT (" + any_mark + ")\n";

  const bool written = WriteFile("server.wxi", Include(Values(server, false))) &&
                       WriteFile("shared.wxi", Include(Values(shared, false))) &&
                       WriteFile("collection.wxi", Include(Values(collection, true))) &&
                       WriteFile("collection-search.wxi", Include(searches)) &&
                       WriteFile("collection-condition.txt", condition);
  if (!written) std::fprintf(stderr, "registry_fragment: cannot write the fragments\n");
  return written ? 0 : 1;
}

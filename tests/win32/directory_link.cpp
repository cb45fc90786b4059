#include "directory_link.h"

#include "platform/win32/wide_path.h"

namespace pallwick::win32::testing {

bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

bool RunOnHost(const TempTree& tree, const std::wstring& program, const std::wstring& arguments,
               const std::function<bool()>& done) {
  if (!UnderWine()) return false;
  std::wstring command = program + L" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      Wide(tree.Path()).c_str(), &startup, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (int wait = 0; wait < 100 && !done(); ++wait) Sleep(100);
  return done();
}

namespace {
// A relative path as the host writes it.
std::wstring HostPath(const Text& path) {
  std::wstring host = Wide(path);
  for (wchar_t& c : host)
    if (c == L'\\') c = L'/';
  return host;
}
}  // namespace

DirectoryLink::DirectoryLink(const TempTree& tree, const Text& name, const Text& target)
    : tree_(tree), name_(name) {
  made_ = (CreateSymbolicLinkW(Native(tree.Path(name)).c_str(), Wide(target).c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) &&
           Exists()) ||
          RunOnHost(tree, L"Z:\\bin\\ln", L"-s " + HostPath(target) + L" " + HostPath(name),
                    [this] { return Exists(); });
}

// Wine's own removal of a host link goes through it: an empty target would go and the link stay.
DirectoryLink::~DirectoryLink() {
  if (!made_) return;
  if (UnderWine())
    RunOnHost(tree_, L"Z:\\bin\\rm", L"-f " + HostPath(name_), [this] { return !Exists(); });
  else
    RemoveDirectoryW(Native(tree_.Path(name_)).c_str());
}

}  // namespace pallwick::win32::testing

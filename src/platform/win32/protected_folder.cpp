#include "platform/win32/protected_folder.h"

#include <windows.h>
#include <userenv.h>

#include <array>
#include <string>
#include <vector>

#include "component/base/failures.h"
#include "platform/win32/raii.h"
#include "platform/win32/resolved_location.h"
#include "platform/win32/wide_path.h"

namespace pallwick::win32 {

namespace {
bool SameText(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

std::wstring WithoutTrailingSeparator(std::wstring path) {
  if (path.size() > 3 && path.ends_with(L'\\')) path.pop_back();
  return path;
}

// "C:\", "\\server\share", or a folder the platform names as the root of the volume it lies on.
bool VolumeRoot(const std::wstring& path) {
  if (path.size() <= 3 && path.size() >= 2 && path[1] == L':') return true;
  if (path.starts_with(L"\\\\")) {
    const std::size_t share = path.find(L'\\', 2);
    if (share != std::wstring::npos && path.find(L'\\', share + 1) == std::wstring::npos) return true;
  }
  std::wstring volume(path.size() + 2, L'\0');
  if (!GetVolumePathNameW(path.c_str(), volume.data(), static_cast<DWORD>(volume.size()))) return false;
  volume.resize(wcslen(volume.c_str()));
  return SameText(WithoutTrailingSeparator(volume), path);
}

// The profile of the user the thread acts for: its impersonation token's, else the process's.
std::wstring ProfileFolder() {
  FileHandle token;
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token.out()) &&
      !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.out()))
    return {};
  DWORD size = 0;
  GetUserProfileDirectoryW(token.get(), nullptr, &size);
  std::wstring profile(size, L'\0');
  if (size == 0 || !GetUserProfileDirectoryW(token.get(), profile.data(), &size)) return {};
  profile.resize(wcslen(profile.c_str()));
  return profile;
}

std::wstring WindowsFolder() {
  std::wstring folder(MAX_PATH, L'\0');
  const UINT length = GetSystemWindowsDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
  folder.resize(length < folder.size() ? length : 0);
  return folder;
}

// The program folders as the 64-bit view of the registry records them, which a 32-bit caller under
// WOW64 sees too; a 32-bit system has no "(x86)" ones.
std::vector<std::wstring> ProgramFolders() {
  static constexpr std::array<const wchar_t*, 4> kValues{L"ProgramFilesDir", L"ProgramFilesDir (x86)",
                                                         L"CommonFilesDir", L"CommonFilesDir (x86)"};
  std::vector<std::wstring> folders;
  for (const wchar_t* value : kValues) {
    std::wstring folder(MAX_PATH, L'\0');
    DWORD size = static_cast<DWORD>(folder.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", value,
                     RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, folder.data(), &size) != ERROR_SUCCESS)
      continue;
    folder.resize(wcslen(folder.c_str()));
    folders.push_back(std::move(folder));
  }
  return folders;
}

// Each folder spelt as ResolvedLocation spells it, so that short names, letter case and links agree.
bool OneOf(const std::wstring& path, const std::vector<std::wstring>& folders) {
  for (const std::wstring& folder : folders) {
    if (folder.empty()) continue;
    Outcome<Text> resolved = ResolvedLocation(Narrow(folder));
    if (resolved && SameText(Wide(resolved.value()), path)) return true;
  }
  return false;
}
}  // namespace

std::optional<ErrorRecord> ProtectedFolder(const Text& resolved) {
  const std::wstring path = WithoutTrailingSeparator(Wide(resolved));
  if (path.empty()) return Failure(failure::kPathFileAccessError, resolved);
  std::vector<std::wstring> folders = ProgramFolders();
  folders.push_back(ProfileFolder());
  folders.push_back(WindowsFolder());
  if (VolumeRoot(path) || OneOf(path, folders)) return Failure(failure::kPathFileAccessError, resolved);
  return std::nullopt;
}

}  // namespace pallwick::win32

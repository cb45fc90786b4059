#include "platform/win32/resolved_location.h"

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/win32/error_mapping.h"
#include "platform/win32/raii.h"
#include "platform/win32/wide_path.h"

namespace pallwick::win32 {

namespace {
constexpr std::wstring_view kLocalPrefix = L"\\\\?\\";
constexpr std::wstring_view kUncPrefix = L"\\\\?\\UNC\\";

// The length of the part of an ExtendedPath that no step up removes: "\\?\C:\", or
// "\\?\UNC\server\share".
std::size_t RootLength(std::wstring_view extended) {
  if (extended.starts_with(kUncPrefix)) {
    const std::size_t share = extended.find(L'\\', kUncPrefix.size());
    const std::size_t end = share == std::wstring_view::npos ? share : extended.find(L'\\', share + 1);
    return end == std::wstring_view::npos ? extended.size() : end;
  }
  const std::size_t first = extended.find(L'\\', kLocalPrefix.size());
  return first == std::wstring_view::npos ? extended.size() : first + 1;
}

std::wstring Plain(std::wstring_view extended) {
  if (extended.starts_with(kUncPrefix)) return L"\\\\" + std::wstring(extended.substr(kUncPrefix.size()));
  if (extended.starts_with(kLocalPrefix)) return std::wstring(extended.substr(kLocalPrefix.size()));
  return std::wstring(extended);
}

// The answers that mean the part is not there (yet), rather than that it cannot be looked at.
bool Missing(DWORD code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_DIRECTORY;
}

// Room for the longest path there is. Wine 8 answers any path longer than MAX_PATH with
// ERROR_MORE_DATA however large the room; there the long names in the file system's spelling stand in,
// without the links on the way followed.
Outcome<std::wstring> FinalPath(HANDLE handle, const std::wstring& existing, const Text& path) {
  constexpr DWORD kLongestPath = 32768;
  std::wstring final(kLongestPath, L'\0');
  DWORD length =
      GetFinalPathNameByHandleW(handle, final.data(), kLongestPath, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 && GetLastError() == ERROR_MORE_DATA)
    length = GetLongPathNameW(existing.c_str(), final.data(), kLongestPath);
  if (length == 0 || length >= kLongestPath) return LastFailure(path);
  final.resize(length);
  return final;
}

std::wstring Joined(std::wstring base, std::wstring_view tail) {
  if (base.ends_with(L'\\') && tail.starts_with(L'\\')) tail.remove_prefix(1);
  base += tail;
  const bool drive_root = base.size() == 3 && base[1] == L':';
  if (base.ends_with(L'\\') && !drive_root) base.pop_back();
  return base;
}
}  // namespace

// Each step up costs one open, so the walk up from a path that does not exist yet is as long as the
// part of it that does not.
Outcome<Text> ResolvedLocation(const Text& path) {
  Outcome<std::wstring> native = ExtendedPath(path);
  if (!native) return native.error();
  std::wstring existing = std::move(native).value();
  const std::size_t root = RootLength(existing);
  if (existing.size() > root && existing.ends_with(L'\\')) existing.pop_back();
  std::wstring tail;
  for (;;) {
    FileHandle part(CreateFileW(existing.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (part) {
      Outcome<std::wstring> final = FinalPath(part.get(), existing, path);
      if (!final) return final.error();
      return Narrow(Joined(Plain(final.value()), tail));
    }
    const DWORD code = GetLastError();
    if (!Missing(code)) return SystemFailure(code, path);
    if (existing.size() <= root) return Narrow(Joined(Plain(existing), tail));
    const std::size_t separator = existing.find_last_of(L'\\');
    tail.insert(0, existing, separator, std::wstring::npos);
    existing.resize(separator + 1 == root ? root : separator);
  }
}

}  // namespace pallwick::win32

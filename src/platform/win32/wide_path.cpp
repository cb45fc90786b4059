#include "platform/win32/wide_path.h"

#include <windows.h>

#include "platform/win32/error_mapping.h"

namespace pallwick::win32 {

namespace {
constexpr std::wstring_view kLocalPrefix = L"\\\\?\\";
constexpr std::wstring_view kUncPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

Outcome<std::wstring> FullPath(const std::wstring& path, std::u16string_view caller_text) {
  std::wstring full;
  // The platform refuses some texts without naming a reason (an empty one, under Wine); the failure
  // must then not be whatever an earlier call left behind.
  SetLastError(ERROR_SUCCESS);
  DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  // The size can change between the calls when another thread changes the current directory.
  while (needed > full.size()) {
    full.resize(needed);
    needed = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  }
  if (needed == 0) {
    const DWORD code = GetLastError();
    return SystemFailure(code == ERROR_SUCCESS ? ERROR_INVALID_NAME : code, caller_text);
  }
  full.resize(needed);
  return full;
}
}  // namespace

bool HasOverlongName(std::u16string_view path) {
  constexpr std::size_t kLongestName = 255;
  std::size_t run = 0;
  for (char16_t c : path) {
    run = (c == u'\\' || c == u'/') ? 0 : run + 1;
    if (run > kLongestName) return true;
  }
  return false;
}

Outcome<std::wstring> ExtendedPath(std::u16string_view path) {
  if (HasOverlongName(path)) return SystemFailure(ERROR_INVALID_NAME, path);
  std::wstring wide = Wide(path);
  if (wide.starts_with(kLocalPrefix) || wide.starts_with(kDevicePrefix)) return wide;
  Outcome<std::wstring> full = FullPath(wide, path);
  if (!full) return full;
  const std::wstring& text = full.value();
  if (text.starts_with(kLocalPrefix) || text.starts_with(kDevicePrefix)) return full;
  if (text.starts_with(L"\\\\")) return std::wstring(kUncPrefix) + text.substr(2);
  return std::wstring(kLocalPrefix) + text;
}

}  // namespace pallwick::win32

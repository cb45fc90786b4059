/*
 * Pins a file down by volume and file index together with its long name. Named is the cheap
 * comparison of names; ReachedAt opens the listed path and compares identities, which settles
 * whether an equal name is the same file.
 */
#include "platform/win32/known_file.h"

#include "platform/win32/file_information.h"
#include "platform/win32/wide_path.h"

namespace pallwick::win32 {

namespace {
// The high half is widened before the shift: high 1 and low 2 give 0x100000002.
FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}
}  // namespace

// Without a backslash find_last_of gives npos, and npos + 1 is 0, so the whole path is taken.
Text LastPart(std::wstring_view path) { return Narrow(path.substr(path.find_last_of(L'\\') + 1)); }

std::optional<KnownFile> KnownFile::OfHandle(HANDLE handle, Text name) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return KnownFile{std::move(name), IdentityOf(info)};
}

std::optional<KnownFile> KnownFile::At(const std::wstring& native, const Text& path) {
  Outcome<BY_HANDLE_FILE_INFORMATION> info = FileInformation(native, path);
  if (!info || (info.value().dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
  std::wstring long_path(native.size() + MAX_PATH, L'\0');
  const DWORD length = GetLongPathNameW(native.c_str(), long_path.data(), static_cast<DWORD>(long_path.size()));
  // GetLongPathNameW answers 0 on failure and the size it needs when the buffer is short; both
  // leave long_path empty, and the last part of native is used.
  long_path.resize(length > 0 && length < long_path.size() ? length : 0);
  return KnownFile{LastPart(long_path.empty() ? native : long_path), IdentityOf(info.value())};
}

// Names of other lengths are passed over without a call.
bool KnownFile::Named(std::u16string_view listed) const {
  return name.size() == listed.size() &&
         CompareStringOrdinal(reinterpret_cast<const wchar_t*>(name.data()), static_cast<int>(name.size()),
                              reinterpret_cast<const wchar_t*>(listed.data()), static_cast<int>(listed.size()),
                              TRUE) == CSTR_EQUAL;
}

// The two are joined as they stand, so prefix must end with its separator.
bool KnownFile::ReachedAt(std::u16string_view prefix, std::u16string_view listed) const {
  Text path(prefix);
  path += listed;
  Outcome<std::wstring> native = ExtendedPath(path);
  if (!native) return false;
  Outcome<BY_HANDLE_FILE_INFORMATION> info = FileInformation(native.value(), path);
  return info && IdentityOf(info.value()) == identity;
}

}  // namespace pallwick::win32

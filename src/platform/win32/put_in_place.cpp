/*
 * Renames a file through a handle opened with delete access, passing the new name in one
 * variable-length record.
 */
#include "platform/win32/put_in_place.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win32/raii.h"

namespace pallwick::win32 {

bool PutInPlace(const std::wstring& temporary, const std::wstring& destination, bool replaces) {
  FileHandle file(CreateFileW(temporary.c_str(), DELETE | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                              nullptr));
  if (!file) return false;
  const std::size_t name_bytes = destination.size() * sizeof(wchar_t);
  const std::size_t bytes = offsetof(FILE_RENAME_INFO, FileName) + name_bytes + sizeof(wchar_t);
  // Whole 64-bit units, rounded up, align the record for its pointer member: in a 64-bit build, 10
  // characters need 20 + 20 + 2 = 42 bytes, so six units.
  std::vector<std::uint64_t> buffer((bytes + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = replaces;
  rename->RootDirectory = nullptr;
  // Counts bytes without the terminator, which is copied all the same.
  rename->FileNameLength = static_cast<DWORD>(name_bytes);
  std::memcpy(rename->FileName, destination.c_str(), name_bytes + sizeof(wchar_t));
  return SetFileInformationByHandle(file.get(), FileRenameInfo, rename, static_cast<DWORD>(bytes)) != FALSE;
}

}  // namespace pallwick::win32

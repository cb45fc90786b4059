/*
 * Opens a path without asking for its data, reads the volume, index and attributes through the
 * handle, and closes it on return.
 */
#include "platform/win32/file_information.h"

#include "platform/win32/error_mapping.h"
#include "platform/win32/raii.h"

namespace pallwick::win32 {

Outcome<BY_HANDLE_FILE_INFORMATION> FileInformation(const std::wstring& native, const Text& path) {
  FileHandle file(CreateFileW(native.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  // The error is read while the handle is still open, before closing it could replace the code.
  if (!file || !GetFileInformationByHandle(file.get(), &info)) return LastFailure(path);
  return info;
}

}  // namespace pallwick::win32

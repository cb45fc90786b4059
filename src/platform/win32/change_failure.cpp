#include "platform/win32/change_failure.h"

#include "platform/win32/error_mapping.h"
#include "platform/win32/raii.h"

namespace pallwick::win32 {

ChangeResult ChangeFailure(DWORD code, std::u16string_view path) {
  const bool held = code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
  return {held ? ChangeResult::Kind::kInUse : ChangeResult::Kind::kFailed, SystemFailure(code, path)};
}

// Opening for delete with every sharing allowed fails with a sharing violation exactly when another
// handle keeps others from deleting the file.
bool HeldOpen(const std::wstring& native) {
  FileHandle probe(CreateFileW(native.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                               nullptr));
  return !probe && GetLastError() == ERROR_SHARING_VIOLATION;
}

ChangeResult ChangeFailureAt(DWORD code, const std::wstring& native, std::u16string_view path) {
  return ChangeFailure(code == ERROR_ACCESS_DENIED && HeldOpen(native) ? ERROR_SHARING_VIOLATION : code, path);
}

}  // namespace pallwick::win32

/*
 * Finds a free name in the destination's folder, has the caller's function create the file there,
 * and deletes that file on destruction unless a release or a move has emptied the path.
 */
#include "platform/win32/temporary_file.h"

#include <windows.h>

#include <atomic>
#include <utility>

#include "platform/win32/error_mapping.h"

namespace pallwick::win32 {

namespace {
std::wstring NameBeside(const std::wstring& native_destination) {
  // Shared by the process's threads, so two calls at once get different names.
  static std::atomic<unsigned> counter{0};
  const std::wstring folder = native_destination.substr(0, native_destination.find_last_of(L'\\') + 1);
  return folder + L"~pallwick-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(counter++) + L".tmp";
}
}  // namespace

Outcome<TemporaryFile> TemporaryFile::MakeBeside(const std::wstring& native_destination, const Text& destination,
                                                 const std::function<bool(const std::wstring&)>& make) {
  constexpr int kAttempts = 16;
  DWORD code = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    TemporaryFile temporary(NameBeside(native_destination));
    if (make(temporary.path())) return temporary;
    // Read before `temporary` is destroyed, since the deletion there can change the thread's last
    // error.
    code = GetLastError();
    if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) break;  // what was begun is removed
    temporary.Release();  // someone else's file
  }
  return SystemFailure(code, destination);
}

// A plain string move need not empty the source, whose destructor could then delete the file.
TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TemporaryFile::~TemporaryFile() {
  if (path_.empty()) return;
  SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);  // a read-only copy cannot be deleted
  DeleteFileW(path_.c_str());
}

}  // namespace pallwick::win32

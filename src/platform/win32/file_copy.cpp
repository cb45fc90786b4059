#include "platform/win32/file_copy.h"

#include <windows.h>

#include <atomic>
#include <string>
#include <utility>

#include "component/base/failures.h"
#include "platform/win32/error_mapping.h"
#include "platform/win32/raii.h"
#include "platform/win32/wide_path.h"

namespace pallwick::win32 {

namespace {
// Which file a path reaches: two spellings (letter case, separators, links) reach the same file
// exactly when volume and file index agree.
struct FileIdentity {
  DWORD volume = 0;
  DWORD index_high = 0;
  DWORD index_low = 0;
  DWORD attributes = 0;
  bool SameFileAs(const FileIdentity& other) const {
    return volume == other.volume && index_high == other.index_high && index_low == other.index_low;
  }
};

Outcome<FileIdentity> IdentityOf(const std::wstring& native, const Text& path) {
  // Attribute access only, shared every way, so a file another program holds open still answers.
  FileHandle file(CreateFileW(native.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!file || !GetFileInformationByHandle(file.get(), &info)) return LastFailure(path);
  return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow,
                      info.dwFileAttributes};
}

// A file of ours beside the destination; removed when it goes out of scope unless it was renamed
// into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::wstring path) : path_(std::move(path)) {}
  TemporaryFile(TemporaryFile&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  TemporaryFile& operator=(TemporaryFile&&) = delete;
  ~TemporaryFile() {
    if (path_.empty()) return;
    SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);  // a read-only copy cannot be deleted
    DeleteFileW(path_.c_str());
  }
  const std::wstring& path() const { return path_; }
  void Release() { path_.clear(); }

 private:
  std::wstring path_;
};

std::wstring TemporaryNameBeside(const std::wstring& native_destination) {
  static std::atomic<unsigned> counter{0};
  const std::wstring folder = native_destination.substr(0, native_destination.find_last_of(L'\\') + 1);
  return folder + L"~pallwick-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(counter++) + L".tmp";
}

Outcome<TemporaryFile> CopyBeside(const std::wstring& source, const std::wstring& destination,
                                  const Text& caller_destination) {
  constexpr int kAttempts = 16;  // names left behind by an earlier process with the same id
  DWORD code = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    TemporaryFile temporary(TemporaryNameBeside(destination));
    if (CopyFileW(source.c_str(), temporary.path().c_str(), TRUE)) return temporary;
    code = GetLastError();
    if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) break;
    temporary.Release();  // someone else's file
  }
  return SystemFailure(code, caller_destination);
}
}  // namespace

Status CopyReplacing(const Text& source, const Text& destination) {
  Outcome<std::wstring> from = ExtendedPath(source);
  if (!from) return from.error();
  Outcome<std::wstring> to = ExtendedPath(destination);
  if (!to) return to.error();

  Outcome<FileIdentity> original = IdentityOf(from.value(), source);
  if (!original) return original.error();
  if (original.value().attributes & FILE_ATTRIBUTE_DIRECTORY)
    return Failure(failure::kPathFileAccessError, source);

  if (GetFileAttributesW(to.value().c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return LastFailure(destination);
  } else {
    Outcome<FileIdentity> existing = IdentityOf(to.value(), destination);
    if (!existing) return existing.error();
    if (existing.value().SameFileAs(original.value()))
      return Failure(failure::kPathFileAccessError, destination);
    if (existing.value().attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))
      return Failure(failure::kPathFileAccessError, destination);
  }

  Outcome<TemporaryFile> copy = CopyBeside(from.value(), to.value(), destination);
  if (!copy) return copy.error();
  TemporaryFile temporary = std::move(copy).value();
  if (!MoveFileExW(temporary.path().c_str(), to.value().c_str(), MOVEFILE_REPLACE_EXISTING))
    return LastFailure(destination);
  temporary.Release();
  return Succeeded();
}

}  // namespace pallwick::win32

#include "platform/win32/replacing_file.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "component/base/failures.h"
#include "platform/win32/error_mapping.h"
#include "platform/win32/wide_path.h"

namespace pallwick::win32 {

Outcome<ReplacingFile> ReplacingFile::Create(const Text& destination) {
  Outcome<std::wstring> native = ExtendedPath(destination);
  if (!native) return native.error();
  FileHandle handle;
  Outcome<TemporaryFile> temporary =
      TemporaryFile::MakeBeside(native.value(), destination, [&handle](const std::wstring& path) {
        handle.reset(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        return static_cast<bool>(handle);
      });
  if (!temporary) return temporary.error();
  return ReplacingFile(destination, std::move(native).value(), std::move(temporary).value(), std::move(handle));
}

ReplacingFile::ReplacingFile(Text destination, std::wstring native_destination, TemporaryFile temporary,
                             FileHandle handle)
    : destination_(std::move(destination)),
      native_destination_(std::move(native_destination)),
      temporary_(std::move(temporary)),
      handle_(std::move(handle)) {}

Status ReplacingFile::Write(std::string_view bytes) {
  if (!handle_) return Failure(failure::kPathFileAccessError, destination_);
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(handle_.get(), bytes.data(), chunk, &written, nullptr)) return LastFailure(destination_);
    if (written == 0) return Failure(failure::kDiskFull, destination_);
    bytes.remove_prefix(written);
  }
  return Succeeded();
}

Status ReplacingFile::Commit() {
  if (!handle_) return Failure(failure::kPathFileAccessError, destination_);
  handle_.reset();
  if (!MoveFileExW(temporary_.path().c_str(), native_destination_.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return LastFailure(destination_);
  temporary_.Release();
  return Succeeded();
}

}  // namespace pallwick::win32

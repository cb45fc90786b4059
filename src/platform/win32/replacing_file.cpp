#include "platform/win32/replacing_file.h"

#include <algorithm>
#include <utility>

#include "component/base/failures.h"
#include "platform/win32/error_mapping.h"
#include "platform/win32/known_file.h"
#include "platform/win32/wide_path.h"

namespace pallwick::win32 {

namespace {
// The attributes of a replaced file that its replacement takes on. Read-only is not among them: the
// platform refuses to replace a read-only file.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
}  // namespace

Outcome<ReplacingFile> ReplacingFile::Create(const Text& destination, const PlacingCalls& calls) {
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
  std::vector<KnownFile> own;
  if (auto made = KnownFile::OfHandle(handle.get(), LastPart(temporary.value().path())))
    own.push_back(std::move(*made));
  if (auto existing = KnownFile::At(native.value(), destination)) own.push_back(std::move(*existing));
  return ReplacingFile(destination, std::move(native).value(), std::move(temporary).value(), std::move(handle),
                       std::move(own), calls);
}

ReplacingFile::ReplacingFile(Text destination, std::wstring native_destination, TemporaryFile temporary,
                             FileHandle handle, std::vector<KnownFile> own, const PlacingCalls& calls)
    : destination_(std::move(destination)),
      native_destination_(std::move(native_destination)),
      own_(std::move(own)),
      calls_(calls),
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

// A delayed write error shows at the flush or at the close; either keeps the old file, whose place
// the new one takes only once its data are on the disk.
Status ReplacingFile::Commit() {
  if (!handle_) return Failure(failure::kPathFileAccessError, destination_);
  if (!calls_.flush(handle_.get())) return LastFailure(destination_);
  if (!calls_.close(handle_.release())) return LastFailure(destination_);
  if (Status placed = PutInPlace(); !placed) return placed;
  temporary_.Release();
  return Succeeded();
}

// An existing file is replaced the platform's way, which on Windows keeps its security, its named
// streams, its short name and its creation time; the attributes it keeps are given to the new file
// here, since Wine's replace is a plain rename. Anything else in the way (a directory) is left to
// the rename to refuse.
Status ReplacingFile::PutInPlace() {
  const std::wstring& temporary = temporary_.path();
  const DWORD existing = GetFileAttributesW(native_destination_.c_str());
  if (existing == INVALID_FILE_ATTRIBUTES || (existing & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    if (!MoveFileExW(temporary.c_str(), native_destination_.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return LastFailure(destination_);
    return Succeeded();
  }
  if ((existing & kKeptAttributes) != 0 &&
      !SetFileAttributesW(temporary.c_str(), (existing & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE))
    return LastFailure(destination_);
  if (!calls_.replace(native_destination_.c_str(), temporary.c_str(), nullptr, 0, nullptr, nullptr))
    return LastFailure(destination_);
  return Succeeded();
}

bool ReplacingFile::Holds(std::u16string_view prefix, std::u16string_view name) {
  for (const KnownFile& file : own_)
    if (file.Named(name)) return file.ReachedAt(prefix, name);
  return false;
}

}  // namespace pallwick::win32

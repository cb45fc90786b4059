/*
 * Checks both ends, makes the whole copy under a temporary name and only then renames it over the
 * destination. The checks come first, so a refused copy writes nothing. The identities are read
 * through links, so a destination that links to the source is recognised as the source.
 */
#include "platform/win32/file_copy.h"

#include <windows.h>

#include <string>
#include <utility>

#include "component/base/failures.h"
#include "platform/win32/copy_beside.h"
#include "platform/win32/error_mapping.h"
#include "platform/win32/file_information.h"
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
  // The attributes take no part: they can change while the file stays the same.
  bool SameFileAs(const FileIdentity& other) const {
    return volume == other.volume && index_high == other.index_high && index_low == other.index_low;
  }
};

Outcome<FileIdentity> IdentityOf(const std::wstring& native, const Text& path) {
  Outcome<BY_HANDLE_FILE_INFORMATION> info = FileInformation(native, path);
  if (!info) return info.error();
  const BY_HANDLE_FILE_INFORMATION& found = info.value();
  return FileIdentity{found.dwVolumeSerialNumber, found.nFileIndexHigh, found.nFileIndexLow,
                      found.dwFileAttributes};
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
    // Only a missing file means the name is free; a missing folder answers ERROR_PATH_NOT_FOUND
    // and ends here, before anything is copied.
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
  // The temporary lies in the destination's folder, so a rename is enough, and no flag allows a
  // copy instead.
  if (!MoveFileExW(temporary.path().c_str(), to.value().c_str(), MOVEFILE_REPLACE_EXISTING))
    return LastFailure(destination);
  // The rename has used up the temporary name, so it is given up here; a failed rename returns
  // before this with it still held.
  temporary.Release();
  return Succeeded();
}

}  // namespace pallwick::win32

/*
 * Makes single changes to a directory tree and sorts each failure into a kind, so that a caller
 * can tell a cancelled copy, a file in use or another volume from a plain failure. The changing
 * methods first put their paths into extended form, then call the platform, then translate its
 * error code. A copy takes the longest way: the destination is checked, the data go to a temporary
 * file beside it, are flushed if asked, and take the final name by a rename. Error codes live in
 * the thread's last error, so they are read before another platform call can replace them.
 */
#include "platform/win32/win32_tree_writer.h"

#include <windows.h>

#include <utility>

#include "component/base/failures.h"
#include "platform/win32/change_failure.h"
#include "platform/win32/copy_beside.h"
#include "platform/win32/error_mapping.h"
#include "platform/win32/protected_folder.h"
#include "platform/win32/put_in_place.h"
#include "platform/win32/raii.h"
#include "platform/win32/resolved_location.h"
#include "platform/win32/wide_path.h"

namespace pallwick::win32 {

namespace {
using Kind = ChangeResult::Kind;

ChangeResult Done() { return {}; }
ChangeResult Failed(ErrorRecord error) { return {Kind::kFailed, std::move(error)}; }

bool Readable(const std::wstring& source) {
  // Full sharing keeps the probe from clashing with handles already open for writing or deletion.
  // It still fails when another holder denies shared reading.
  FileHandle file(CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr));
  return static_cast<bool>(file);
}

// The failure names the side that failed: the source when it cannot be read, or when another process
// holds a file (nothing else knows the copy's name), else the destination.
ChangeResult CopyFailure(DWORD code, const std::wstring& source, const FileCopyRequest& request) {
  if (code == ERROR_REQUEST_ABORTED) return {Kind::kCancelled, SystemFailure(code, request.destination)};
  ChangeResult failure = ChangeFailure(code, request.destination);
  // Only the error record is replaced; the kind found for the code stays. The source is probed
  // only when the kind is not already kInUse.
  if (failure.kind == Kind::kInUse || !Readable(source)) failure.error = SystemFailure(code, request.source);
  return failure;
}

// The platform flushes a file through a handle that may write, which a read-only copy refuses: the
// attribute is lifted for the time of the flush.
Status FlushToDisk(const std::wstring& path, const Text& caller) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastFailure(caller);
  const bool read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (read_only && !SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) return LastFailure(caller);
  // The result is kept instead of returned at once, so that the attribute is also put back after a
  // failed flush.
  Status flushed = Succeeded();
  {
    FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file || !FlushFileBuffers(file.get())) flushed = LastFailure(caller);
  }
  // The attribute is restored whether or not the flush worked, because the call stands before the
  // test of `flushed`. When both fail, the flush's error is the one reported.
  if (read_only && !SetFileAttributesW(path.c_str(), attributes) && flushed) return LastFailure(caller);
  return flushed;
}

// What a replacing copy finds at its destination: the attributes of the file there, none when there
// is none, or the failure that refuses the copy before any data move.
struct Replaced {
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing file would
  // count as read-only.
  bool read_only() const { return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY); }
};

Outcome<Replaced> CheckReplaced(const std::wstring& native, const FileCopyRequest& request) {
  const DWORD attributes = GetFileAttributesW(native.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // Only a missing file means there is nothing to replace. A missing folder or refused access
    // ends the copy here, before any data are written.
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return LastFailure(request.destination);
    return Replaced{};
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Failure(failure::kPathFileAccessError, request.destination);
  if ((attributes & FILE_ATTRIBUTE_READONLY) && !request.clear_read_only)
    return Failure(failure::kPermissionDenied, request.destination);
  return Replaced{attributes};
}

// Removes the link at `native` itself, through a handle that the platform must confirm is the link's.
ChangeResult RemoveLink(const std::wstring& native, const Text& path) {
  // FILE_FLAG_OPEN_REPARSE_POINT asks for the link instead of its target, and
  // FILE_FLAG_BACKUP_SEMANTICS is needed to open a directory at all.
  FileHandle link(CreateFileW(native.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!link) return ChangeFailure(GetLastError(), path);
  BY_HANDLE_FILE_INFORMATION opened;
  if (!GetFileInformationByHandle(link.get(), &opened)) return ChangeFailure(GetLastError(), path);
  // Wine 8 opens the target of a host symbolic link whatever the flags say; deleting through that
  // handle would delete the target.
  if (!(opened.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return Failed(Failure(failure::kPathFileAccessError, path));
  // This marks the link for deletion; it goes when its last handle closes, so another process's
  // handle can keep it after success is returned.
  FILE_DISPOSITION_INFO disposition{TRUE};
  if (!SetFileInformationByHandle(link.get(), FileDispositionInfo, &disposition, sizeof disposition))
    return ChangeFailure(GetLastError(), path);
  return Done();
}
}  // namespace

ChangeResult Win32TreeWriter::CopyFile(const FileCopyRequest& request, const std::function<bool()>& cancelled) {
  // An empty function means that the copy cannot be cancelled. A cancellation already made is
  // honoured before anything is touched.
  if (cancelled && cancelled()) return {Kind::kCancelled, SystemFailure(ERROR_REQUEST_ABORTED, request.destination)};
  Outcome<std::wstring> from = ExtendedPath(request.source);
  if (!from) return Failed(from.error());
  Outcome<std::wstring> to = ExtendedPath(request.destination);
  if (!to) return Failed(to.error());
  Replaced replaced;
  // Without `replaces` the destination is not examined and `replaced` keeps its "no file" value,
  // so no attribute is lifted below; PutInPlace is told the same flag.
  if (request.replaces) {
    Outcome<Replaced> found = CheckReplaced(to.value(), request);
    if (!found) return Failed(found.error());
    replaced = found.value();
  }

  Outcome<TemporaryFile> copy = CopyBeside(from.value(), to.value(), request.destination, cancelled);
  // CopyFailure starts from the thread's last error, so no platform call may be put between
  // CopyBeside and this line.
  if (!copy) return CopyFailure(GetLastError(), from.value(), request);
  TemporaryFile temporary = std::move(copy).value();
  // Flushing comes before the rename, so that the destination's name is not given to data that may
  // still be only in the cache.
  if (request.flush) {
    Status flushed = FlushToDisk(temporary.path(), request.destination);
    if (!flushed) return Failed(flushed.error());
  }

  const bool lift = replaced.read_only();
  // The platform refuses to rename over a read-only file. The attribute is lifted only once the
  // copy is complete, so a copy that fails earlier leaves the old file's attributes alone: 33
  // becomes 32 here, and 33 again if the rename fails.
  if (lift && !SetFileAttributesW(to.value().c_str(), replaced.attributes & ~FILE_ATTRIBUTE_READONLY))
    return ChangeFailure(GetLastError(), request.destination);
  if (!PutInPlace(temporary.path(), to.value(), request.replaces)) {
    // Saved first, because restoring the attribute may change the last error.
    const DWORD code = GetLastError();
    if (lift) SetFileAttributesW(to.value().c_str(), replaced.attributes);
    return ChangeFailureAt(code, to.value(), request.destination);
  }
  // The copy now bears the destination's name, so `temporary` gives up its claim on the old one.
  temporary.Release();
  return Done();
}

ChangeResult Win32TreeWriter::RenameFile(const Text& source, const Text& destination, bool replaces) {
  Outcome<std::wstring> from = ExtendedPath(source);
  if (!from) return Failed(from.error());
  Outcome<std::wstring> to = ExtendedPath(destination);
  if (!to) return Failed(to.error());
  // Leaving out MOVEFILE_COPY_ALLOWED makes a move to another volume fail instead of turning into
  // a copy.
  if (MoveFileExW(from.value().c_str(), to.value().c_str(), replaces ? MOVEFILE_REPLACE_EXISTING : 0)) return Done();
  const DWORD code = GetLastError();
  if (code == ERROR_NOT_SAME_DEVICE) return {Kind::kOtherVolume, SystemFailure(code, source)};
  if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return ChangeFailure(code, destination);
  // Replacing a file that is open elsewhere can be answered with access denied. When only the
  // destination is held open, it is named, with a sharing violation; when both or neither are, the
  // failure goes to the source.
  if (code == ERROR_ACCESS_DENIED && replaces && !HeldOpen(from.value()) && HeldOpen(to.value()))
    return ChangeFailure(ERROR_SHARING_VIOLATION, destination);
  return ChangeFailureAt(code, from.value(), source);
}

ChangeResult Win32TreeWriter::RemoveFile(const Text& path) {
  Outcome<std::wstring> native = ExtendedPath(path);
  if (!native) return Failed(native.error());
  if (DeleteFileW(native.value().c_str())) return Done();
  return ChangeFailureAt(GetLastError(), native.value(), path);
}

ChangeResult Win32TreeWriter::MakeDirectory(const Text& path) {
  Outcome<std::wstring> native = ExtendedPath(path);
  if (!native) return Failed(native.error());
  if (CreateDirectoryW(native.value().c_str(), nullptr)) return Done();
  const DWORD code = GetLastError();
  // A directory that already exists counts as success, so threads making the same folder do not
  // fail each other; a file of that name remains a failure. The code was saved above because the
  // attribute query may replace it.
  if (code == ERROR_ALREADY_EXISTS) {
    const DWORD attributes = GetFileAttributesW(native.value().c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return Done();
  }
  return ChangeFailure(code, path);
}

ChangeResult Win32TreeWriter::RemoveDirectory(const Text& path) {
  Outcome<std::wstring> native = ExtendedPath(path);
  if (!native) return Failed(native.error());
  const DWORD attributes = GetFileAttributesW(native.value().c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ChangeFailure(GetLastError(), path);
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return RemoveLink(native.value(), path);
  if (RemoveDirectoryW(native.value().c_str())) return Done();
  return ChangeFailureAt(GetLastError(), native.value(), path);
}

// The qualifier is needed: the bare name would find this member, which would then call itself
// without end. The same holds for ProtectedFolder below.
Outcome<Text> Win32TreeWriter::ResolvedLocation(const Text& path) { return win32::ResolvedLocation(path); }

std::optional<ErrorRecord> Win32TreeWriter::ProtectedFolder(const Text& resolved) {
  return win32::ProtectedFolder(resolved);
}

}  // namespace pallwick::win32

/*
 * Reads a snapshot in sequential chunks and tells the walk whether a name it has met is that same
 * file. Open gathers an identity and a handle, and the two live apart: Close drops only the
 * handle, after which Read fails while Holds still answers.
 */
#include "automation/scan/snapshot_file.h"

#include <algorithm>

#include "component/base/failures.h"
#include "platform/win32/error_mapping.h"
#include "platform/win32/wide_path.h"

namespace pallwick::automation {

Outcome<SnapshotFile> SnapshotFile::Open(const Text& path, bool for_replacement) {
  Outcome<std::wstring> native = win32::ExtendedPath(path);
  if (!native) return native.error();
  // The identity is read before the file is held, by an open that asks for its attributes alone.
  std::optional<win32::KnownFile> known = win32::KnownFile::At(native.value(), path);
  const DWORD sharing = for_replacement ? FILE_SHARE_DELETE : FILE_SHARE_READ;
  win32::FileHandle handle(CreateFileW(native.value().c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!handle) return win32::LastFailure(path);
  return SnapshotFile(path, std::move(known), std::move(handle));
}

Outcome<std::size_t> SnapshotFile::Read(char* into, std::size_t most) {
  if (!handle_) return Failure(failure::kPathFileAccessError, path_);
  DWORD read = 0;
  // ReadFile counts in a DWORD, so a request is capped at 1 GiB: asked for 5 GiB, it reads at most
  // one, and the cast cannot wrap. Callers must expect short reads.
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(most, 1u << 30));
  if (!ReadFile(handle_.get(), into, chunk, &read, nullptr)) return win32::LastFailure(path_);
  return static_cast<std::size_t>(read);
}

bool SnapshotFile::Holds(std::u16string_view prefix, std::u16string_view name) {
  // Without a known identity no name is claimed; the place is looked at only once the name
  // matches.
  return known_ && known_->Named(name) && known_->ReachedAt(prefix, name);
}

}  // namespace pallwick::automation

/*
 * Keeps one overlapped read pending on an open directory and turns what it delivers into notices.
 * Open starts the first read; Take polls it, parses the buffer and starts the next one; Renew ends
 * it and begins again on a fresh handle. While in_flight_ is set, buffer_ and overlapped_ are the
 * kernel's to write, so Close waits for the read to end before the handle goes. gone_ is final:
 * once it is set, Take answers with an empty list and Renew with false.
 */
#include "platform/win32/directory_notices.h"

#include <new>

#include "component/base/failures.h"
#include "platform/win32/error_mapping.h"
#include "platform/win32/wide_path.h"

namespace pallwick::win32 {

namespace {
constexpr DWORD kWhatChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                               FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SIZE |
                               FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_CREATION;
}  // namespace

namespace {
FileHandle OpenDirectory(const std::wstring& path) {
  // Listing access is what the change read requires, backup semantics let CreateFileW open a
  // directory, and the overlapped flag lets the read stay pending instead of blocking the caller.
  return FileHandle(CreateFileW(path.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
}
}  // namespace

Outcome<std::unique_ptr<DirectoryNotices>> DirectoryNotices::Open(const Text& root, bool subtree, DWORD buffer_bytes) {
  Outcome<std::wstring> path = ExtendedPath(root);
  if (!path) return path.error();
  FileHandle directory = OpenDirectory(path.value());
  if (!directory) return LastFailure(root);
  FileHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!event) return LastFailure(root);
  std::unique_ptr<DirectoryNotices> notices(new (std::nothrow) DirectoryNotices(
      std::move(path).value(), std::move(directory), std::move(event), subtree, buffer_bytes));
  if (!notices) return Failure(failure::kOutOfMemory);
  if (!notices->Issue()) return LastFailure(root);
  return notices;
}

// The byte count is rounded up to whole DWORDs: 10 bytes become (10 + 3) / 4 = 3 elements, which
// is 12 bytes.
DirectoryNotices::DirectoryNotices(std::wstring path, FileHandle directory, FileHandle event, bool subtree,
                                   DWORD buffer_bytes)
    : path_(std::move(path)),
      directory_(std::move(directory)),
      event_(std::move(event)),
      subtree_(subtree),
      buffer_((buffer_bytes + sizeof(DWORD) - 1) / sizeof(DWORD)) {
  overlapped_.hEvent = event_.get();
}

DirectoryNotices::~DirectoryNotices() { Close(); }

void DirectoryNotices::Close() {
  if (in_flight_) {
    // Cancelling only asks; the waiting call below returns once the kernel is done with the
    // buffer, also when the read had already completed.
    CancelIoEx(directory_.get(), &overlapped_);
    DWORD bytes = 0;
    GetOverlappedResult(directory_.get(), &overlapped_, &bytes, TRUE);
    in_flight_ = false;
  }
  directory_.reset();
}

bool DirectoryNotices::Renew() {
  if (gone_) return false;
  Close();
  directory_ = OpenDirectory(path_);
  if (directory_ && Issue()) return true;
  gone_ = true;
  return false;
}

bool DirectoryNotices::Issue() {
  // Reset first: after the call, a reset could wipe out the signal of a read that completed at
  // once.
  ResetEvent(event_.get());
  if (!ReadDirectoryChangesW(directory_.get(), buffer_.data(), static_cast<DWORD>(buffer_.size() * sizeof(DWORD)),
                             subtree_, kWhatChanges, nullptr, &overlapped_, nullptr))
    return false;
  in_flight_ = true;
  return true;
}

void DirectoryNotices::Parse(DWORD bytes, std::vector<Notice>& into) const {
  const char* const start = reinterpret_cast<const char*>(buffer_.data());
  // A rename of a to b arrives as two records and gives two notices, a alone and then b with a as
  // its former name; that stays empty when no old name came earlier in this buffer.
  Text renamed_from;
  for (DWORD offset = 0; offset + sizeof(FILE_NOTIFY_INFORMATION) <= bytes;) {
    const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(start + offset);
    Text name = Narrow(std::wstring_view(record->FileName, record->FileNameLength / sizeof(WCHAR)));
    if (record->Action == FILE_ACTION_RENAMED_OLD_NAME) {
      renamed_from = name;
      into.push_back({NoticeKind::kTouched, std::move(name), {}});
    } else {
      Text from = record->Action == FILE_ACTION_RENAMED_NEW_NAME ? std::exchange(renamed_from, {}) : Text();
      into.push_back({NoticeKind::kTouched, std::move(name), std::move(from)});
    }
    if (record->NextEntryOffset == 0) break;
    offset += record->NextEntryOffset;
  }
}

std::vector<Notice> DirectoryNotices::Take() {
  std::vector<Notice> notices;
  if (gone_) return notices;
  if (in_flight_) {
    DWORD bytes = 0;
    if (GetOverlappedResult(directory_.get(), &overlapped_, &bytes, FALSE)) {
      in_flight_ = false;
      // Success with no bytes is how the platform reports more changes than the buffer could hold.
      if (bytes == 0) {
        notices.push_back({NoticeKind::kOverflow, {}, {}});
      } else {
        Parse(bytes, notices);
      }
    } else {
      const DWORD error = GetLastError();
      // Still pending: the read keeps running, and a second one must not be started on the same
      // buffer.
      if (error == ERROR_IO_INCOMPLETE) return notices;
      in_flight_ = false;
      if (error != ERROR_NOTIFY_ENUM_DIR && error != ERROR_OPERATION_ABORTED) {
        gone_ = true;
        notices.push_back({NoticeKind::kRootGone, {}, {}});
        return notices;
      }
      notices.push_back({NoticeKind::kOverflow, {}, {}});
    }
  }
  if (!Issue()) {
    gone_ = true;
    notices.push_back({NoticeKind::kRootGone, {}, {}});
  }
  return notices;
}

bool SharedReadCheck::OpensForReading(const Text& path) {
  Outcome<std::wstring> extended = ExtendedPath(path);
  if (!extended) return true;
  // Sharing only reads makes the open collide with a handle that is open for writing.
  FileHandle file(CreateFileW(extended.value().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file) return true;
  const DWORD error = GetLastError();
  return error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION;
}

}  // namespace pallwick::win32

#pragma once
// The platform's change notifications for a directory (ReadDirectoryChangesW), as a watcher's notices.
// No thread of ours: one read is kept in flight with an event the kernel signals when it completes,
// and Take, on whichever thread calls it, collects what arrived and starts the next read. A read the
// platform could not fit into its buffer, or that ended with the thread that started it, tells an
// overflow (what was lost is found by a rescan); a read that fails otherwise tells that the root went.

#include <windows.h>

#include <memory>
#include <vector>

#include "component/ports/tree_notices.h"
#include "platform/win32/raii.h"

namespace pallwick::win32 {

class DirectoryNotices final : public NoticeSource {
 public:
  static constexpr DWORD kBufferBytes = 64 * 1024;

  // Watches `root`, and with `subtree` all below it; fails as opening the directory does.
  static Outcome<std::unique_ptr<DirectoryNotices>> Open(const Text& root, bool subtree,
                                                         DWORD buffer_bytes = kBufferBytes);
  // Cancels the read in flight and waits for it to end, so the kernel never writes into freed memory.
  ~DirectoryNotices();
  DirectoryNotices(const DirectoryNotices&) = delete;
  DirectoryNotices& operator=(const DirectoryNotices&) = delete;

  std::vector<Notice> Take() override;
  // The platform keeps a directory removed while a handle to it is open (marked for deletion, and
  // under Wine still listed) until that handle goes: letting go of it and opening the root again lets
  // such a removal complete and be seen.
  bool Renew() override;
  // Signalled while notices wait to be taken.
  HANDLE arrived() const { return event_.get(); }

 private:
  DirectoryNotices(std::wstring path, FileHandle directory, FileHandle event, bool subtree, DWORD buffer_bytes);
  bool Issue();
  void Close();
  void Parse(DWORD bytes, std::vector<Notice>& into) const;

  const std::wstring path_;  // the root, in the form the platform opens
  FileHandle directory_;
  FileHandle event_;
  const bool subtree_;
  std::vector<DWORD> buffer_;  // FILE_NOTIFY_INFORMATION records are DWORD-aligned
  OVERLAPPED overlapped_{};
  bool in_flight_ = false;
  bool gone_ = false;
};

// Whether a file opens for reading with others allowed to read, and only to read: a writer that still
// holds it, or a lock on it, makes it wait; any other answer is the reader's to give.
class SharedReadCheck final : public OpenCheck {
 public:
  bool OpensForReading(const Text& path) override;
};

}  // namespace pallwick::win32

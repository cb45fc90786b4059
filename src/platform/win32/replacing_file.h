#pragma once
// The CSV export's file: written beside its destination and put in its place only when complete and
// on the disk, so that a failed or abandoned export leaves an existing file as it was and no partial
// one. An existing file is replaced the platform's way (ReplaceFileW), which keeps what belongs to the
// file rather than to its content.

#include <windows.h>

#include <string>
#include <vector>

#include "component/ports/directory_reader.h"
#include "platform/win32/known_file.h"
#include "platform/win32/raii.h"
#include "platform/win32/temporary_file.h"
#include "scan/scan_walk.h"

namespace pallwick::win32 {

// The platform calls that put the complete file in place; a test replaces one to see it fail.
struct PlacingCalls {
  BOOL(WINAPI* flush)(HANDLE) = FlushFileBuffers;
  BOOL(WINAPI* close)(HANDLE) = CloseHandle;
  BOOL(WINAPI* replace)(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, LPVOID, LPVOID) = ReplaceFileW;
};

class ReplacingFile final : public scan::OutputFile {
 public:
  // Makes the file beside `destination`: fails when its folder cannot be written.
  static Outcome<ReplacingFile> Create(const Text& destination, const PlacingCalls& calls = {});
  ReplacingFile(ReplacingFile&&) noexcept = default;

  Status Write(std::string_view bytes) override;
  // Flushes and closes the file, then puts it in the destination's place: a failure of any step is
  // the commit's, and the destination stays as it was.
  Status Commit() override;
  // This file, or the destination as it was when this one was made, by what the platform says the
  // path reaches; only a name like one of theirs is looked at.
  bool Holds(std::u16string_view prefix, std::u16string_view name) override;

 private:
  ReplacingFile(Text destination, std::wstring native_destination, TemporaryFile temporary, FileHandle handle,
                std::vector<KnownFile> own, const PlacingCalls& calls);
  Status PutInPlace();

  Text destination_;
  std::wstring native_destination_;
  std::vector<KnownFile> own_;
  PlacingCalls calls_;
  TemporaryFile temporary_;  // removes the file unless it was committed, once
  FileHandle handle_;        // (declared after it, so closed before) the handle is closed
};

}  // namespace pallwick::win32

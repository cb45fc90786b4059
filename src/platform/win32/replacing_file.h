#pragma once
// The CSV export's file: written beside its destination and moved into its place only when complete,
// so that a failed or abandoned export leaves an existing file as it was and no partial one.

#include <string>

#include "platform/win32/raii.h"
#include "platform/win32/temporary_file.h"
#include "scan/scan_walk.h"

namespace pallwick::win32 {

class ReplacingFile final : public scan::OutputFile {
 public:
  // Makes the file beside `destination`: fails when its folder cannot be written.
  static Outcome<ReplacingFile> Create(const Text& destination);
  ReplacingFile(ReplacingFile&&) noexcept = default;

  Status Write(std::string_view bytes) override;
  // Closes the file and moves it over the destination, replacing an existing file there.
  Status Commit() override;

 private:
  ReplacingFile(Text destination, std::wstring native_destination, TemporaryFile temporary, FileHandle handle);

  Text destination_;
  std::wstring native_destination_;
  TemporaryFile temporary_;  // removes the file unless it was committed, once
  FileHandle handle_;        // (declared after it, so closed before) the handle is closed
};

}  // namespace pallwick::win32

#pragma once
// A file of ours made beside a destination, to be renamed over it once complete: removed when it goes
// out of scope unless it was released after the rename.

#include <functional>
#include <string>

#include "component/base/outcome.h"

namespace pallwick::win32 {

class TemporaryFile {
 public:
  // Makes a file under a fresh name in the folder of `native_destination` (ExtendedPath form) by
  // calling `make` with that name: true once made, false with the thread's last error set. A name
  // already taken (by an earlier process with the same id) is passed over. Failures name
  // `destination`, the caller's spelling.
  static Outcome<TemporaryFile> MakeBeside(const std::wstring& native_destination, const Text& destination,
                                           const std::function<bool(const std::wstring&)>& make);

  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&&) = delete;
  ~TemporaryFile();

  const std::wstring& path() const { return path_; }
  // The file has been renamed into place: nothing is left to remove.
  void Release() { path_.clear(); }

 private:
  explicit TemporaryFile(std::wstring path) : path_(std::move(path)) {}

  std::wstring path_;
};

}  // namespace pallwick::win32

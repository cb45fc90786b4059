#pragma once
// One pass over the entries a pattern matches, in the file system's own order.

#include <windows.h>

#include "component/base/outcome.h"
#include "component/names/pattern_parts.h"
#include "platform/win32/raii.h"

namespace pallwick::win32 {

class DirectorySearch {
 public:
  // Starts the search. An existing directory without a match gives a search with no entry; a missing
  // directory fails (76).
  // `level` chooses what each entry carries (FindExInfoStandard adds the short name).
  static Outcome<DirectorySearch> Start(const Text& pattern, FINDEX_INFO_LEVELS level);

  // The entry the search stands on, or null once every entry has been seen.
  const WIN32_FIND_DATAW* Current() const { return handle_ ? &data_ : nullptr; }
  Status Advance();

 private:
  DirectorySearch(FindHandle handle, const WIN32_FIND_DATAW& data, Text pattern)
      : handle_(std::move(handle)), data_(data), pattern_(std::move(pattern)) {}

  FindHandle handle_;
  WIN32_FIND_DATAW data_{};
  Text pattern_;  // for the failure text
};

}  // namespace pallwick::win32

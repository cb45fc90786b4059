/*
 * Walks a pattern's matches with the Win32 find calls. Start opens the search with its first entry
 * already loaded, and Advance overwrites that entry with the next. An empty handle marks the end,
 * and Current goes by it.
 */
#include "platform/win32/directory_search.h"

#include <utility>

#include "platform/win32/error_mapping.h"
#include "platform/win32/wide_path.h"

namespace pallwick::win32 {

namespace {
// The name part goes to the platform untouched: GetFullPathNameW would drop a trailing "." and so
// turn "*." (names without a dot) into "*".
Outcome<std::wstring> NativePattern(const PatternParts& parts, const Text& pattern) {
  if (HasOverlongName(parts.name)) return SystemFailure(ERROR_INVALID_NAME, pattern);
  Outcome<std::wstring> directory = ExtendedPath(parts.directory.empty() ? u"." : parts.directory);
  if (!directory) return directory;
  std::wstring native = std::move(directory).value();
  if (!native.ends_with(L'\\')) native += L'\\';
  return native + Wide(parts.name);
}
}  // namespace

Outcome<DirectorySearch> DirectorySearch::Start(const Text& pattern, FINDEX_INFO_LEVELS level) {
  Outcome<std::wstring> native = NativePattern(SplitPattern(pattern), pattern);
  if (!native) return native.error();
  WIN32_FIND_DATAW data{};
  FindHandle handle(FindFirstFileExW(native.value().c_str(), level, &data,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!handle) {
    const DWORD code = GetLastError();
    // No match is not a failure: the empty handle goes on into the result, and Current is null
    // from the start.
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_NO_MORE_FILES) return SystemFailure(code, pattern);
  }
  return DirectorySearch(std::move(handle), data, pattern);
}

Status DirectorySearch::Advance() {
  if (!handle_) return Succeeded();
  if (FindNextFileW(handle_.get(), &data_)) return Succeeded();
  const DWORD code = GetLastError();
  // The error code is read first, since closing the handle may change it. The handle goes on a
  // real failure too, so later calls succeed with no entry.
  handle_ = FindHandle();
  if (code == ERROR_NO_MORE_FILES) return Succeeded();
  return SystemFailure(code, pattern_);
}

}  // namespace pallwick::win32

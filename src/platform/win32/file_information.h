#pragma once
// What the platform tells of an open file or directory: its volume, file index and attributes.

#include <windows.h>

#include <string>

#include "component/base/outcome.h"

namespace pallwick::win32 {

// Opens `native` (a path in ExtendedPath form) for attribute access only, shared every way, so that a
// file another program holds open still answers; a directory opens too, and links are followed to
// what they reach. Failures name `path`, the caller's spelling.
Outcome<BY_HANDLE_FILE_INFORMATION> FileInformation(const std::wstring& native, const Text& path);

}  // namespace pallwick::win32

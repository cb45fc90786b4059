#pragma once
// A file's copy made under a temporary name beside the destination it is to take the place of.

#include <functional>
#include <string>

#include "component/base/outcome.h"
#include "platform/win32/temporary_file.h"

namespace pallwick::win32 {

// Copies the data, times and attributes of `source` into a fresh temporary file in the folder of
// `destination` (both in ExtendedPath form). `cancelled`, when given, is asked between parts of the
// data and ends the copy when it says stop (ERROR_REQUEST_ABORTED). On a failure nothing is left
// behind, the failure names `caller_destination` and the thread's last error is the copy's.
Outcome<TemporaryFile> CopyBeside(const std::wstring& source, const std::wstring& destination,
                                  const Text& caller_destination, const std::function<bool()>& cancelled = {});

}  // namespace pallwick::win32

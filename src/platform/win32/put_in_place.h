#pragma once
// The one step that gives a complete copy its destination's name.

#include <string>

namespace pallwick::win32 {

// Renames the file at `temporary` to `destination` (both ExtendedPath form, one folder), replacing a
// file there when `replaces`. Through a handle of its own, which spares the platform's rename the
// checks it makes before it opens the file. False with the thread's last error when it is refused.
bool PutInPlace(const std::wstring& temporary, const std::wstring& destination, bool replaces);

}  // namespace pallwick::win32

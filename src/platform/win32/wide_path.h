#pragma once
// The component's texts as the wide strings the Win32 APIs take, and the form in which a path of any
// length reaches them.

#include <string>

#include "component/base/outcome.h"

namespace pallwick::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 code units");

inline std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }
inline Text Narrow(std::wstring_view text) { return Text(text.begin(), text.end()); }

// A name longer than any Windows file system allows (255 UTF-16 units) in any part of `path`; the
// platform's own answer to one varies with the path under Wine, so it is refused before any call.
bool HasOverlongName(std::u16string_view path);

// `path` made absolute and given the long-path prefix, so no MAX_PATH limit applies to it. The prefix
// also switches off the platform's own clean-up of the text, which GetFullPathNameW has already done
// (separators unified, "." and ".." resolved). Device paths ("\\.\") are left as they are.
Outcome<std::wstring> ExtendedPath(std::u16string_view path);

}  // namespace pallwick::win32

#pragma once
// How a change that the platform refused ended, by the platform's error code.

#include <windows.h>

#include <string>
#include <string_view>

#include "component/ports/tree_writer.h"

namespace pallwick::win32 {

// A sharing or lock violation is another process's hold on the file (kInUse); any other code is
// kFailed. The failure names `path`, the caller's spelling.
ChangeResult ChangeFailure(DWORD code, std::u16string_view path);

// The same for a change of `native` (ExtendedPath form) that was denied, a denial that HeldOpen
// shows to be another handle's hold being kInUse.
ChangeResult ChangeFailureAt(DWORD code, const std::wstring& native, std::u16string_view path);

// Whether another handle holds `native` (ExtendedPath form) open without delete sharing. The platform
// answers a rename over such a file with a plain denial, which this tells apart from a file that may
// not be changed at all.
bool HeldOpen(const std::wstring& native);

}  // namespace pallwick::win32

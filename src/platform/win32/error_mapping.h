#pragma once
// The one place where the platform's error codes become the component's failures.

#include <windows.h>

#include <string_view>

#include "component/base/outcome.h"

namespace pallwick::win32 {

// ERROR_LOST_WRITEBEHIND_DATA, "Delayed Write Failed", which this mingw's headers leave out: data a
// close or a flush could not write after all.
inline constexpr DWORD kErrorLostWriteBehindData = 596;

// The failure number for a system error code; a code without a counterpart is 5.
std::int32_t FailureNumberOf(DWORD code);

// The failure for a system error code, naming `path`.
ErrorRecord SystemFailure(DWORD code, std::u16string_view path);

// The failure for the calling thread's last error, naming `path`.
ErrorRecord LastFailure(std::u16string_view path);

}  // namespace pallwick::win32

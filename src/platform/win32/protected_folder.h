#pragma once
// The folders that a tree action may clean below but never clean themselves.

#include <optional>

#include "component/base/outcome.h"

namespace pallwick::win32 {

// Refuses (75, naming `resolved`) a ResolvedLocation that is a volume's root (a drive, a share, a
// volume mounted in a folder), the calling thread's user's profile folder, the Windows folder, or a
// program folder (Program Files, Program Files (x86) and their common files). Looked up afresh on each
// call, as the caller it is made on behalf of.
std::optional<ErrorRecord> ProtectedFolder(const Text& resolved);

}  // namespace pallwick::win32

#pragma once
// Copying a file over whatever the destination holds without ever losing data.

#include "component/base/outcome.h"

namespace pallwick::win32 {

// Copies `source` to `destination`, replacing an existing file there. The copy is made beside the
// destination and renamed over it in one step, so a failure leaves the former destination as it was
// and no partial file behind. Refused: a destination that is the source itself under any spelling
// (75), and a read-only file or a directory as destination (70, what the platform answers when one
// writes over them).
Status CopyReplacing(const Text& source, const Text& destination);

}  // namespace pallwick::win32

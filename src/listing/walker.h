#pragma once
// DirWalk: the private walk of every sub-directory below a directory, depth first, in pre-order.

#include <cstdint>

#include "component/tricks.h"

namespace pallwick {

namespace list_mode {
inline constexpr std::int16_t kSubDirList = 0;
inline constexpr std::int16_t kDirList = 1;
}  // namespace list_mode

// Adds the full path of every accepted sub-directory below `path` (attribute value 16, or 48 at the
// second look) to DirList (mode 1) or SubDirList (mode 0), keyed by itself; any other mode
// walks without adding. Entries are path, "\" and the names below it, the path's text unchanged.
// A duplicate is recorded and still entered. Every failure is recorded and the walk goes on; only a
// failure of the recording itself (EscapedFailure) escapes, and only from the start directory's own
// level: one escaping a level below is recorded by the level above, which goes on with its next entry.
void DirWalk(Tricks& tricks, const Value& path, std::int16_t mode);

}  // namespace pallwick

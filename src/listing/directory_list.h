#pragma once
// The operations that build, filter and empty DirList.

#include <cstdint>

#include "component/tricks.h"

namespace pallwick {

// Normalises `path` (one trailing separator removed, written back as text) and adds every accepted
// sub-directory below it to DirList, in pre-order.
void DirScanRecursive(Tricks& tricks, Value& path);

// Normalises `path` and adds its sub-directories of attribute value exactly 16 to DirList, in the
// listing's order; nothing below them.
void DirScanSimple(Tricks& tricks, Value& path);

// Removes every entry whose text contains `fragment` (character codes compared exactly; an empty
// `fragment` is in every non-empty entry; Null is in none) and answers how many it removed. An entry
// whose test fails is removed. More than 32767 removals are all made, recorded as one overflow, and
// answered as 32767.
std::int16_t RemoveFromDirList(Tricks& tricks, const Value& fragment);

// Empties DirList in place.
void CleanDirList(Tricks& tricks);

}  // namespace pallwick

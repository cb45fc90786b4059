#pragma once
// Describing one file or directory into ThisItem.

#include "component/tricks.h"
#include "component/base/value.h"

namespace pallwick {

// Normalises `path` in place, then fills ThisItem's FullName, LastModified, Attr and ItemSize. A
// directory's size is the summed length of the ordinary files directly inside it, as text. Every
// failing step is recorded and the description goes on, so the members whose steps succeeded are
// filled and the others keep what they held.
void GetProperties(Tricks& tricks, Value& path);

}  // namespace pallwick

#pragma once
// How the listings append to the object's collections, each failure recorded on the way.

#include "component/tricks.h"

namespace pallwick {

// Appends a directory path keyed by itself, so a path already present is refused (and recorded).
void AddKeyedPath(Tricks& tricks, Collection& list, const Text& path);

// Appends directory + "\" + name to FileList, without a key. Answers false, after recording it, when
// the directory has no text form or the addition fails.
bool AppendFileEntry(Tricks& tricks, const Value& directory, const Text& name);

}  // namespace pallwick

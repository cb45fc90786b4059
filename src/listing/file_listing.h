#pragma once
// The flat file listing into FileList, and its emptying.

#include "component/tricks.h"

namespace pallwick {

// Normalises `directory` (one trailing separator removed, written back as text) and appends
// `directory` + "\" + name for every ordinary file of that directory matching `filter`, in the file
// system's order, without keys; hidden and system files and sub-directories are never listed.
void FileScanSimple(Tricks& tricks, Value& directory, const Value& filter);

// Empties FileList in place.
void CleanFileList(Tricks& tricks);

}  // namespace pallwick

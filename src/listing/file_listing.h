#pragma once
// The flat file listing into FileList, and its emptying.

#include "component/tricks.h"

namespace pallwick {

// Normalises strDir (one trailing separator removed, written back as text) and appends
// strDir + "\" + name for every ordinary file of that directory matching strFilter, in the file
// system's order, without keys; hidden and system files and sub-directories are never listed.
void FileScanSimple(Tricks& tricks, Value& strDir, const Value& strFilter);

// Empties FileList in place.
void CleanFileList(Tricks& tricks);

}  // namespace pallwick

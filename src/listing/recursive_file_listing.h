#pragma once
// The recursive file listing into FileList, over the private SubDirList.

#include "component/tricks.h"

namespace pallwick {

// Empties SubDirList, normalises `directory` (written back as text), collects it and every directory
// DirWalk accepts below it into SubDirList, then appends the ordinary files matching `filter` of each
// of them in turn to FileList, as directory + "\" + name. From the second fetch in the first directory
// that yields a name on, a failure also costs the rest of the directory it occurs in; the call goes on
// with the next one. Every failure is recorded.
void FileScanRecursive(Tricks& tricks, Value& directory, const Value& filter);

// Empties SubDirList in place (private).
void CleanSubDirList(Tricks& tricks);

}  // namespace pallwick

#pragma once
// Operations on one path or pattern. CreateNewDirectory records a failure and ends; IsExists,
// DeleteFromDisk and CopyFileTo record their first failure and answer False.

#include "component/tricks.h"
#include "component/base/value.h"

namespace pallwick {

// Makes the one directory `directory` names, taken as it is (a trailing separator stays).
void CreateNewDirectory(Tricks& tricks, const Value& directory);

// Whether `path` names a file whose length can be queried. One trailing "/" or "\" is first removed
// from the caller's variable itself; without one, the variable keeps its value and type.
bool IsExists(Tricks& tricks, Value& path);

// Deletes every ordinary file whose own name matches the pattern; a pattern that matches nothing is a failure.
bool DeleteFromDisk(Tricks& tricks, const Value& pattern);

// CopyFile: copies `source` to `destination` (destination first) once IsExists has found the source;
// it may remove a trailing separator from `source`. A source found missing is the component's own
// failure (-1), recorded without an event, ErrorSrc as the existence test left it.
bool CopyFileTo(Tricks& tricks, const Value& destination, Value& source);

}  // namespace pallwick

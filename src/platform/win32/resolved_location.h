#pragma once
// Where a path leads, spelt so that two paths to the same place compare equal as text.

#include "component/base/outcome.h"

namespace pallwick::win32 {

// `path` absolute with "." and ".." resolved, its deepest existing part as the file system names it
// (long names for short ones, links on the way followed, each part's own letter case), the parts that
// do not exist yet appended as written; a plain drive or UNC path without a trailing separator but a
// drive root's ("C:\").
Outcome<Text> ResolvedLocation(const Text& path);

}  // namespace pallwick::win32

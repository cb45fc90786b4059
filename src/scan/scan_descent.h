#pragma once
// Which sub-directories of a listing the walk will enter, for the reads ahead of it: the rules of
// hidden entries, exclusion and depth alone, and never a link, which the walk checks itself against
// its current path. Pure: it may run on a worker, and reads nothing but the listing and its copies.

#include <cstdint>

#include "component/files/read_ahead.h"
#include "scan/scan_walk.h"

namespace pallwick::scan {

// The mask of every listing the walk reads.
std::uint16_t WalkMask(const Settings& settings);

// The text a directory's entries' names are joined to: its path with a separator, unless it ends in
// one or is a bare drive ("C:", which stands for that drive's current directory).
Text PrefixOf(const Text& directory);

// The pattern the walk reads a directory with, from the text its entries' names are joined to.
Text ListingPattern(const Text& prefix);

// The descent of a walk with `settings` from the root whose names are joined to `root_prefix`; names
// are compared with the letter case folding of `folding`, which must outlive the descent.
WalkDescent DescentOf(const Settings& settings, const Text& root_prefix, const DirectoryReader& folding);

}  // namespace pallwick::scan

#pragma once
// A path pattern split where its name part begins, the same way for every reader.

#include "component/base/outcome.h"

namespace pallwick {

struct PatternParts {
  Text directory;  // through the last separator (or the drive of "C:name"), as the caller wrote it
  Text name;       // "*" when the pattern ends in a separator
};

PatternParts SplitPattern(const Text& pattern);

}  // namespace pallwick

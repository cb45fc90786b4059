#pragma once
// The scan's name patterns: `*` any run of characters, `?` exactly one, every other character itself,
// letter case folded by the platform (the reader's EqualIgnoringCase), matched against a long name
// in-process, with no read.

#include <string_view>
#include <vector>

#include "component/ports/directory_reader.h"

namespace pallwick::scan {

bool MatchesPattern(std::u16string_view name, std::u16string_view pattern, const DirectoryReader& folding);
bool MatchesAnyPattern(std::u16string_view name, const std::vector<Text>& patterns, const DirectoryReader& folding);

}  // namespace pallwick::scan

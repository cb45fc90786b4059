#include "scan/name_patterns.h"

#include <algorithm>

namespace pallwick::scan {

namespace {
bool SameCharacter(char16_t a, char16_t b, const DirectoryReader& folding) {
  return a == b || folding.EqualIgnoringCase(std::u16string_view(&a, 1), std::u16string_view(&b, 1));
}
}  // namespace

// The usual single-star backtracking: on a mismatch the latest star takes one more character. Each
// star only moves forward, so the match takes at most name length times pattern length steps.
bool MatchesPattern(std::u16string_view name, std::u16string_view pattern, const DirectoryReader& folding) {
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t star = std::u16string_view::npos;  // pattern position after the latest star
  std::size_t resume = 0;                        // name position that star would take next
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      star = ++p;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == u'?' || SameCharacter(pattern[p], name[n], folding))) {
      ++p;
      ++n;
    } else if (star != std::u16string_view::npos) {
      p = star;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

bool MatchesAnyPattern(std::u16string_view name, const std::vector<Text>& patterns, const DirectoryReader& folding) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const Text& pattern) { return MatchesPattern(name, pattern, folding); });
}

}  // namespace pallwick::scan

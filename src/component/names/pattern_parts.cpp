#include "component/names/pattern_parts.h"

namespace pallwick {

namespace {
bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }
}  // namespace

PatternParts SplitPattern(const Text& pattern) {
  std::size_t cut = pattern.size();
  while (cut > 0 && !IsSeparator(pattern[cut - 1])) --cut;
  // The platform takes any character before a colon for a drive ("C:name" is "name" on drive C).
  if (cut == 0 && pattern.size() >= 2 && pattern[1] == u':') cut = 2;
  Text name = pattern.substr(cut);
  return {pattern.substr(0, cut), name.empty() ? Text(u"*") : std::move(name)};
}

}  // namespace pallwick

#include "component/names/name_matching.h"

#include "component/names/case_folding.h"

namespace pallwick {

// Key folding joins the micro sign, final sigma and long s with mu, sigma and s; the search does not.
Text FoldNameCase(const Text& name) {
  Text folded = FoldKeyCase(name);
  for (std::size_t i = 0; i < name.size(); ++i)
    if (name[i] == u'\u00b5' || name[i] == u'\u03c2' || name[i] == u'\u017f') folded[i] = name[i];
  return folded;
}

namespace {

// Whether `name` from `n` on matches `pattern` from `p` on; both already folded. Once the name is
// used up, trailing dots and stars of the pattern match nothing, which is how "*.*" takes every name.
bool MatchFrom(const Text& name, std::size_t n, const Text& pattern, std::size_t p) {
  std::size_t star = Text::npos;  // pattern position after the latest star
  std::size_t resume = 0;         // name position that star would swallow next
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      star = ++p;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (star != Text::npos) {
      p = star;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && (pattern[p] == u'*' || pattern[p] == u'.')) ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesWildcard(const Text& name, const Text& pattern) {
  // The platform drops the trailing dots and spaces of a path's last name before it searches.
  const std::size_t kept = pattern.find_last_not_of(u". ");
  const Text searched = kept == Text::npos ? Text() : pattern.substr(0, kept + 1);
  return MatchFrom(FoldNameCase(name), 0, FoldNameCase(searched), 0);
}

}  // namespace pallwick

// Each setting's check, made when a client assigns it.

#include <cmath>

#include "component/base/failures.h"
#include "scan/scan_walk.h"

namespace pallwick::scan::check {

namespace {
ErrorRecord Refused(std::u16string_view description) {
  return ErrorRecord{failure::kInvalidArgument, Text(description), Text(kErrorSource)};
}

// The semicolon is not refused because Patterns splits the list at it, and wildcards pass as
// ordinary characters.
bool Forbidden(char16_t c) { return c < 0x20 || c == u'\\' || c == u'/' || c == u':'; }

std::u16string_view Trimmed(std::u16string_view text) {
  const std::size_t first = text.find_first_not_of(u' ');
  // A text of spaces alone must return here, since substr would throw if it were asked to start at
  // npos.
  if (first == std::u16string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}
}  // namespace

// Spaces around each pattern are the list's layout ("*.txt; *.log"), and empty ones are dropped.
Outcome<std::vector<Text>> Patterns(const Text& patterns) {
  // The whole list is checked before it is split, so one bad character refuses all of it. Tabs
  // fall here too, which is why trimming spaces is enough.
  for (char16_t c : patterns)
    if (Forbidden(c))
      return Refused(u"A name pattern cannot hold a path separator, a colon or a control character");
  std::vector<Text> split;
  std::u16string_view rest(patterns);
  while (true) {
    // At the last piece end is npos, so substr takes all that is left, and the loop must break
    // before end + 1 wraps to 0 and removes nothing. "*.txt; ;*.log" gives two patterns, and an
    // empty text gives an empty list.
    const std::size_t end = rest.find(u';');
    if (std::u16string_view one = Trimmed(rest.substr(0, end)); !one.empty()) split.emplace_back(one);
    if (end == std::u16string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return split;
}

Status MaxDepth(std::int32_t depth) {
  if (depth < -1) return Refused(u"MaxDepth must be -1 (no limit) or a depth of 0 or more");
  return Succeeded();
}

Status SizeBound(double bound) {
  // NaN would pass both comparisons, so finiteness is tested first. -0.5 is refused, while -1 and
  // 0.5 pass.
  if (!std::isfinite(bound) || (bound < 0 && bound != -1))
    return Refused(u"A size bound must be -1 (no bound) or a number of bytes of 0 or more");
  return Succeeded();
}

Status Kind(std::int32_t kind) {
  if (kind < kind::kFiles || kind > kind::kBoth) return Refused(u"Kind must be 1 (files), 2 (directories) or 3 (both)");
  return Succeeded();
}

Status ProgressInterval(std::int32_t milliseconds) {
  if (milliseconds < 0) return Refused(u"ProgressInterval must be 0 (no Progress) or a number of milliseconds");
  return Succeeded();
}

}  // namespace pallwick::scan::check

#pragma once
// A file filter made only of `*` and literal characters ("*.txt", "data*", "*report*.log"), which a
// listing can match in-process exactly as the platform's search does: against each entry's long name
// and its short name, letter case folded by the platform's own rules (the reader's). The platform's
// rules for `?`, ".." and trailing dots differ between Windows and the platform the tests run on, so
// a filter with any of them is the platform's alone to answer.

#include <optional>
#include <string_view>
#include <utility>

#include "component/ports/directory_reader.h"

namespace pallwick {

class StarFilter {
 public:
  // The filter `text` stands for, when it is made of stars and literal characters only: no `?` and
  // none of the platform's other wildcards (< > "), no "..", no trailing dot or space, no directory or
  // drive part, nothing that cannot be in a name, no more than a name's 255 characters. Nothing
  // otherwise, "" among them.
  static std::optional<StarFilter> Of(const Text& text);

  const Text& text() const { return text_; }
  // Whether every name matches ("*", "*.*", "**"): then a short name cannot add a match.
  bool MatchesEveryName() const;
  // Whether the entry's long name or its short name matches, compared as `names` compares names.
  bool Matches(const ListedEntry& entry, const DirectoryReader& names) const;

 private:
  explicit StarFilter(Text text) : text_(std::move(text)) {}
  bool MatchesName(std::u16string_view name, const DirectoryReader& names) const;

  Text text_;
  std::size_t trailing_ = 0;  // where the filter's last run of dots and stars begins
};

}  // namespace pallwick

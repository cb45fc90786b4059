#include "component/names/star_filter.h"

#include <utility>

namespace pallwick {

namespace {

// The platform's wildcards (`<`, `>` and `"` are what it turns `*`, `?` and `.` into), separators, the
// drive colon and the characters no name may hold.
bool CannotBeLiteral(char16_t c) {
  return c < 0x20 || std::u16string_view(u"?<>\"|:\\/").find(c) != std::u16string_view::npos;
}

// Whether `name` matches `filter` when each star stands for any run of characters and every other
// character for itself but for letter case. The first and last pieces are fixed at the name's ends;
// those between are found from the left, each as early as it occurs, which finds a match if any exists.
bool MatchesStars(std::u16string_view name, std::u16string_view filter, const DirectoryReader& names) {
  const std::size_t first_star = filter.find(u'*');
  if (first_star == std::u16string_view::npos) return names.EqualIgnoringCase(name, filter);
  const std::size_t last_star = filter.rfind(u'*');
  const std::u16string_view head = filter.substr(0, first_star);
  const std::u16string_view tail = filter.substr(last_star + 1);
  if (name.size() < head.size() + tail.size()) return false;
  if (!names.EqualIgnoringCase(name.substr(0, head.size()), head)) return false;
  if (!names.EqualIgnoringCase(name.substr(name.size() - tail.size()), tail)) return false;
  std::size_t at = head.size();
  const std::size_t end = name.size() - tail.size();
  for (std::size_t piece_start = first_star + 1; piece_start <= last_star;) {
    const std::size_t piece_end = filter.find(u'*', piece_start);
    const std::u16string_view piece = filter.substr(piece_start, piece_end - piece_start);
    piece_start = piece_end + 1;
    if (piece.empty()) continue;
    while (at + piece.size() <= end && !names.EqualIgnoringCase(name.substr(at, piece.size()), piece)) ++at;
    if (at + piece.size() > end) return false;
    at += piece.size();
  }
  return true;
}

}  // namespace

std::optional<StarFilter> StarFilter::Of(const Text& text) {
  // Longer than any name can be, a filter matches nothing in-process, while the platform refuses it.
  constexpr std::size_t kLongestName = 255;
  if (text.empty() || text.size() > kLongestName || text.back() == u'.' || text.back() == u' ' ||
      text.find(u"..") != Text::npos)
    return std::nullopt;
  for (char16_t c : text)
    if (CannotBeLiteral(c)) return std::nullopt;
  StarFilter filter(text);
  filter.trailing_ = text.find_last_not_of(u".*") + 1;  // 0 when the filter is all dots and stars
  return filter;
}

bool StarFilter::MatchesEveryName() const { return text_[0] == u'*' && trailing_ == 0; }

bool StarFilter::Matches(const ListedEntry& entry, const DirectoryReader& names) const {
  return MatchesName(entry.name, names) ||
         (!entry.short_name.empty() && MatchesName(entry.short_name, names));
}

// Once the name is used up, the dots and stars that end the filter match nothing, as the platform's
// search has it: that is how "*.*" takes names without a dot and "*.txt.*" takes "a.txt".
bool StarFilter::MatchesName(std::u16string_view name, const DirectoryReader& names) const {
  const std::u16string_view filter = text_;
  for (std::size_t end = trailing_; end <= filter.size(); ++end)
    if (MatchesStars(name, filter.substr(0, end), names)) return true;
  return false;
}

}  // namespace pallwick

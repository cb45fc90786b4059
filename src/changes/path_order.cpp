/*
 * Works on the path text alone and leaves letter case to the reader, so its answers agree with the
 * reader's own comparisons.
 */
#include "changes/path_order.h"

namespace pallwick::changes {

namespace {
std::u16string_view FirstName(std::u16string_view path) { return path.substr(0, path.find(u'\\')); }
}  // namespace

int ComparePaths(std::u16string_view a, std::u16string_view b, const DirectoryReader& folding) {
  for (;;) {
    const std::u16string_view a_name = FirstName(a), b_name = FirstName(b);
    // Whole names are compared because plain text order would put "a b" between "a" and "a\c", a
    // space sorting below the separator.
    if (const int order = folding.CompareIgnoringCase(a_name, b_name); order != 0) return order;
    const bool a_ends = a_name.size() == a.size(), b_ends = b_name.size() == b.size();
    // A path that runs out first is a directory above the other, so "a" comes before "a\c".
    if (a_ends || b_ends) return a_ends == b_ends ? 0 : (a_ends ? -1 : 1);
    a.remove_prefix(a_name.size() + 1);
    b.remove_prefix(b_name.size() + 1);
  }
}

bool IsWithin(std::u16string_view path, std::u16string_view directory, const DirectoryReader& folding) {
  if (directory.empty()) return true;  // the root holds everything
  // The separator check keeps "ab" from counting as within "a".
  if (path.size() < directory.size() || (path.size() > directory.size() && path[directory.size()] != u'\\'))
    return false;
  return folding.EqualIgnoringCase(path.substr(0, directory.size()), directory);
}

std::u16string_view ParentOf(std::u16string_view path) {
  const std::size_t separator = path.rfind(u'\\');
  return separator == path.npos ? std::u16string_view() : path.substr(0, separator);
}

}  // namespace pallwick::changes

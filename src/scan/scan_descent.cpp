/*
 * Works out, from a listing already read, which listings the walk will ask for next, so that they
 * can be read ahead. DescentOf packs copies of the settings into a callback that filters a
 * listing's entries and returns one pattern per directory to enter. The walk builds its own
 * requests with the same mask, prefix and pattern functions, so both sides name a directory alike.
 */
#include "scan/scan_descent.h"

#include <algorithm>
#include <utility>

#include "scan/name_patterns.h"

namespace pallwick::scan {

std::uint16_t WalkMask(const Settings& settings) {
  return mask::kFilesAndDirectories | (settings.include_hidden ? mask::kHiddenAndSystem : 0);
}

Text ListingPattern(const Text& prefix) { return prefix + u'*'; }

Text PrefixOf(const Text& directory) {
  const auto separator = [](char16_t c) { return c == u'\\' || c == u'/'; };
  if (directory.empty() || separator(directory.back())) return directory;
  // A separator here would turn "C:" into "C:\", the drive's root and so a different directory.
  if (directory.size() == 2 && directory[1] == u':') return directory;
  return directory + u'\\';
}

namespace {
// What the descent keeps of the settings.
struct Rules {
  std::vector<Text> exclude_directories;
  std::int32_t max_depth;
  bool include_hidden;
  bool sorted;
  Text root_prefix;
};

// The depth of a listing's entries: the names between the root and the listing's directory, each
// joined with one separator.
std::int32_t DepthOf(const Listing& listing, const Text& root_prefix) {
  // A shorter directory would put the start of the count past its end.
  if (listing.directory.size() < root_prefix.size()) return 0;
  // With root prefix `C:\Data\`, the listing of `C:\Data\a\b\` leaves `a\b\`: two separators,
  // depth 2, as the walk numbers its frames.
  return static_cast<std::int32_t>(
      std::count(listing.directory.begin() + static_cast<std::ptrdiff_t>(root_prefix.size()),
                 listing.directory.end(), u'\\'));
}

bool Entered(const ListedEntry& entry, const Rules& rules, const DirectoryReader& folding) {
  // Without facts there are no attributes to judge by; the walk asks the reader for them itself.
  if (!entry.facts || entry.name == u"." || entry.name == u"..") return false;
  const std::uint32_t attributes = entry.facts->attributes;
  if ((attributes & attribute::kDirectory) == 0 || (attributes & attribute::kReparsePoint) != 0) return false;
  if (!rules.include_hidden && (attributes & (attribute::kHidden | attribute::kSystem)) != 0) return false;
  return !MatchesAnyPattern(entry.name, rules.exclude_directories, folding);
}
}  // namespace

WalkDescent DescentOf(const Settings& settings, const Text& root_prefix, const DirectoryReader& folding) {
  Rules rules{settings.exclude_directories, settings.max_depth, settings.include_hidden, settings.sorted,
              root_prefix};
  const std::uint16_t walk_mask = WalkMask(settings);
  auto enter = [rules = std::move(rules), walk_mask, &folding](const Listing& listing, std::uint16_t mask) {
    std::vector<Text> patterns;
    if (mask != walk_mask) return patterns;
    // With a limit of 0 the root's listing, at depth 0, already yields no patterns; a negative
    // limit never stops the descent.
    if (rules.max_depth >= 0 && DepthOf(listing, rules.root_prefix) >= rules.max_depth) return patterns;
    std::vector<const ListedEntry*> entered;
    for (const ListedEntry& entry : listing.entries)
      if (Entered(entry, rules, folding)) entered.push_back(&entry);
    // The same stable sort as the walk's, so the patterns come in the order it enters the
    // directories.
    if (rules.sorted)
      std::stable_sort(entered.begin(), entered.end(), [&folding](const ListedEntry* a, const ListedEntry* b) {
        return folding.CompareIgnoringCase(a->name, b->name) < 0;
      });
    for (const ListedEntry* entry : entered) patterns.push_back(ListingPattern(listing.directory + entry->name + u'\\'));
    return patterns;
  };
  return WalkDescent{std::move(enter), walk_mask};
}

}  // namespace pallwick::scan

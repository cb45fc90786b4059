/*
 * Keep packs the matching ordinary files of a full listing into one record per directory, and Take
 * unpacks such a record into a listing again, removing it. Both go by the directory's exact text,
 * separator included: Keep stores under the listing's own, Take looks up what precedes the name
 * part, so another spelling finds nothing.
 */
#include "component/files/kept_files.h"

#include <string_view>
#include <utility>

namespace pallwick {

namespace {
bool IsOrdinaryFile(const EntryFacts& facts) {
  return (facts.attributes & (attribute::kDirectory | attribute::kHidden | attribute::kSystem)) == 0;
}
}  // namespace

ShortNames KeptFiles::ShortNamesNeeded() const {
  // A filter that matches every name never has its names compared, so short names would be read
  // for nothing.
  return filter_.MatchesEveryName() ? ShortNames::kLeftOut : ShortNames::kRead;
}

void KeptFiles::Keep(const Listing& listing, const DirectoryReader& names) {
  if (listing.broken_off) return;
  for (const ListedEntry& entry : listing.entries)
    if (!entry.facts) return;
  // Each name is matched once; the kept ones are then packed into blocks sized before filling, so that
  // a kept listing costs its own size and leaves no outgrown blocks.
  const bool every_name = filter_.MatchesEveryName();
  std::vector<const ListedEntry*> files;
  std::size_t characters = 0;
  for (const ListedEntry& entry : listing.entries) {
    if (!IsOrdinaryFile(*entry.facts) || !(every_name || filter_.Matches(entry, names))) continue;
    files.push_back(&entry);
    characters += entry.name.size();
  }
  Packed packed;
  packed.names.reserve(characters);
  packed.ends.reserve(files.size());
  packed.facts.reserve(files.size());
  for (const ListedEntry* entry : files) {
    packed.names += entry->name;
    // For "a.c" and "bb.c" the ends are 3 and 7, from which Take cuts characters 0 to 3 and 3 to
    // 7.
    packed.ends.push_back(static_cast<std::uint32_t>(packed.names.size()));
    packed.facts.push_back(*entry->facts);
  }
  kept_.insert_or_assign(listing.directory, std::move(packed));
}

std::optional<Listing> KeptFiles::Take(const Text& pattern) {
  const std::size_t cut = pattern.find_last_of(u"\\/") + 1;  // 0 without a separator
  if (cut == 0 || std::u16string_view(pattern).substr(cut) != filter_.text()) return std::nullopt;
  auto found = kept_.find(pattern.substr(0, cut));
  if (found == kept_.end()) return std::nullopt;
  const Packed packed = std::move(found->second);
  // Copies the key before the erase below destroys it.
  Listing listing{found->first, {}, std::nullopt};
  kept_.erase(found);
  listing.entries.reserve(packed.ends.size());
  std::uint32_t start = 0;
  for (std::size_t i = 0; i < packed.ends.size(); ++i) {
    listing.entries.push_back({packed.names.substr(start, packed.ends[i] - start), packed.facts[i], {}});
    start = packed.ends[i];
  }
  return listing;
}

}  // namespace pallwick

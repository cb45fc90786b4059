/*
 * Reads a directory's listing in one go and turns it into a sorted set of entries that can be
 * searched by name, or into a bare count. ReadCounterpart sorts with the reader's case-blind
 * comparison and FindEntry searches with the same one, so both must be given the same reader and
 * the entries must stay in that order.
 */
#include "actions/counterpart.h"

#include <algorithm>

#include "component/base/failures.h"
#include "scan/scan_descent.h"

namespace pallwick::actions {

namespace {
constexpr std::uint16_t kEverything = mask::kFilesAndDirectories | mask::kHiddenAndSystem;

bool IsDots(const Text& name) { return name == u"." || name == u".."; }

Outcome<Listing> ReadWhole(DirectoryReader& reader, const Text& path) {
  return reader.ReadListing(scan::ListingPattern(scan::PrefixOf(path)), kEverything, ShortNames::kLeftOut);
}
}  // namespace

Outcome<Counterpart> ReadCounterpart(DirectoryReader& reader, const Text& path) {
  Outcome<Listing> read = ReadWhole(reader, path);
  if (!read) {
    const std::int32_t number = read.error().number;
    // Only these two errors prove absence; any other stays a failure, so that an unreadable
    // directory is not taken for a missing one.
    if (number == failure::kPathNotFound || number == failure::kFileNotFound) return Counterpart{Presence::kMissing, {}};
    return Failure(number, path);
  }
  Listing listing = std::move(read).value();
  // A partial listing is refused whole: an entry it lacks would look missing, and a purge would
  // remove its counterpart.
  if (listing.broken_off) return Failure(listing.broken_off->number, path);
  Counterpart known{Presence::kPresent, {}};
  for (ListedEntry& entry : listing.entries)
    if (!IsDots(entry.name)) known.entries.push_back(std::move(entry));
  std::sort(known.entries.begin(), known.entries.end(), [&reader](const ListedEntry& a, const ListedEntry& b) {
    return reader.CompareIgnoringCase(a.name, b.name) < 0;
  });
  return known;
}

std::optional<EntryFacts> FindEntry(DirectoryReader& reader, const Counterpart& in, const Text& directory_path,
                                    const Text& name) {
  auto found = std::lower_bound(in.entries.begin(), in.entries.end(), name, [&reader](const ListedEntry& a, const Text& b) {
    return reader.CompareIgnoringCase(a.name, b) < 0;
  });
  if (found == in.entries.end() || !reader.EqualIgnoringCase(found->name, name)) return std::nullopt;
  if (found->facts) return found->facts;
  const Text path = scan::PrefixOf(directory_path) + found->name;
  Outcome<std::uint32_t> attributes = reader.ReadAttributes(path);
  // Each read runs only if the one before succeeded, otherwise its error is passed on, so testing
  // `modified` alone covers all three.
  Outcome<std::int64_t> length = attributes ? reader.ReadLength(path) : attributes.error();
  Outcome<Date> modified = length ? reader.ReadModified(path) : length.error();
  // An entry listed whose facts cannot be read is there all the same: it is never taken for missing.
  if (!modified) return EntryFacts{attributes ? attributes.value() : 0, -1, {}};
  return EntryFacts{attributes.value(), length.value(), modified.value()};
}

Outcome<std::size_t> CountEntries(DirectoryReader& reader, const Text& path) {
  Outcome<Listing> read = ReadWhole(reader, path);
  // Unlike in ReadCounterpart, a missing directory is a failure here, not a count of zero.
  if (!read) return Failure(read.error().number, path);
  if (read.value().broken_off) return Failure(read.value().broken_off->number, path);
  std::size_t count = 0;
  for (const ListedEntry& entry : read.value().entries)
    if (!IsDots(entry.name)) ++count;
  return count;
}

}  // namespace pallwick::actions

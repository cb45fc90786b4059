/*
 * ListFirst looks for a listing among the kept files, then among the reads made ahead, then asks
 * the reader. ListFirst, ListNext and Resume all take their place through StandOn, which sets
 * current_ and returned_; the queries consult that pair before going to the reader. KeepFiles
 * belongs before StartReadingAhead, which fixes the short names its reads carry from the filter
 * then in force: should the two differ later, Read passes the stage by. Deleting and copying leave
 * the enumeration where it stands.
 */
#include "component/files/file_system.h"

#include <optional>
#include <utility>
#include <vector>

#include "component/base/failures.h"
#include "component/names/name_matching.h"
#include "component/names/pattern_parts.h"

namespace pallwick {

namespace {
// A text with a NUL would be cut short by the platform and act on another path.
std::optional<ErrorRecord> Unusable(const Text& path) {
  if (path.find(u'\0') != Text::npos) return Failure(failure::kBadFileName, path);
  return std::nullopt;
}
}  // namespace

Outcome<Text> FileSystem::ListFirst(const Text& pattern, std::uint16_t mask) {
  ++tally_.starts;
  // Dropped before the pattern is checked, so a ListFirst that fails leaves no enumeration:
  // ListNext then fails with kInvalidArgument and the queries go to the reader.
  current_.reset();
  returned_ = 0;
  if (pattern.empty()) return Failure(failure::kBadFileName);
  if (auto bad = Unusable(pattern)) return *bad;
  std::optional<Listing> read = kept_ && mask == mask::kFiles ? kept_->Take(pattern) : std::nullopt;
  if (!read) {
    const bool keeping = kept_ && mask == mask::kFilesAndDirectories;
    Outcome<Listing> fresh = Read(pattern, mask, keeping ? kept_->ShortNamesNeeded() : ShortNames::kLeftOut);
    if (!fresh) return fresh.error();
    // Must come before the move below, which takes away the listing that the files are copied
    // from.
    if (keeping) kept_->Keep(fresh.value(), reader_);
    read = std::move(fresh).value();
  }
  auto listing = std::make_shared<const Listing>(std::move(*read));
  // A read that broke off with nothing listed fails at once. With three names read, those are
  // handed out first and the fourth step, a ListNext, reports the failure.
  if (listing->entries.empty() && listing->broken_off) return *listing->broken_off;
  return StandOn(std::move(listing), 1);
}

bool FileSystem::KeepFiles(const Text& filter) {
  std::optional<StarFilter> matched = StarFilter::Of(filter);
  if (!matched) return false;
  // A new filter drops what was kept for the previous one; a refused filter has returned above and
  // leaves the earlier keeping in force.
  kept_.emplace(std::move(*matched));
  return true;
}

Outcome<Listing> FileSystem::Read(const Text& pattern, std::uint16_t mask, ShortNames short_names) {
  if (!read_ahead_ || read_ahead_->ShortNamesFor(mask) != short_names)
    return reader_.ReadListing(pattern, mask, short_names);
  if (std::optional<Outcome<Listing>> taken = read_ahead_->Take(pattern, mask)) return std::move(*taken);
  Outcome<Listing> read = reader_.ReadListing(pattern, mask, short_names);
  // Called for a failed read too: that adds no sub-directories, but still lets readers start on
  // what is planned.
  read_ahead_->Learn(read, mask);
  return read;
}

void FileSystem::StartReadingAhead(WalkDescent descent) {
  if (!workers_ || read_ahead_) return;
  // Only the reads of files and sub-directories keep files (ListFirst).
  const bool keeping = kept_ && descent.mask == mask::kFilesAndDirectories;
  const ShortNames walk_short_names = keeping ? kept_->ShortNamesNeeded() : ShortNames::kLeftOut;
  read_ahead_ =
      std::make_unique<ReadAhead>(reader_, *workers_, read_ahead_limits_, walk_short_names, std::move(descent));
}

void FileSystem::PlanReads(const std::vector<Text>& patterns, std::uint16_t mask) {
  if (read_ahead_) read_ahead_->Plan(patterns, mask);
}

Outcome<Text> FileSystem::ListNext() {
  ++tally_.steps;
  if (!current_) return Failure(failure::kInvalidArgument);
  // A read that broke off fails each step past what it read, as the platform's next step would.
  if (returned_ == current_->entries.size() && current_->broken_off) return *current_->broken_off;
  return StandOn(current_, returned_ + 1);
}

Text FileSystem::Resume(std::shared_ptr<const Listing> listing, std::size_t position) {
  // Position 3 stands for one ListFirst and two ListNext calls, hence adds 3.
  tally_.resumed_steps += position;
  return StandOn(std::move(listing), position);
}

Text FileSystem::StandOn(std::shared_ptr<const Listing> listing, std::size_t position) {
  current_ = std::move(listing);
  const std::size_t size = current_ ? current_->entries.size() : 0;
  // Past the end it stops at the size: in a listing of 3, position 4 gives returned_ 3 and an
  // empty name, so repeated ListNext calls stay there. A null listing has size 0, which keeps the
  // next line from dereferencing it.
  returned_ = position < size ? position : size;
  return position >= 1 && position <= size ? current_->entries[position - 1].name : Text();
}

const EntryFacts* FileSystem::FactsOfCurrentEntry(const Text& path) const {
  if (!current_ || returned_ == 0) return nullptr;
  const ListedEntry& entry = current_->entries[returned_ - 1];
  const Text& dir = current_->directory;
  // With the lengths equal, the two comparisons below cover the whole path. They are exact, so a
  // path spelled in another case goes to the reader.
  if (!entry.facts || path.size() != dir.size() + entry.name.size()) return nullptr;
  if (path.compare(0, dir.size(), dir) != 0 || path.compare(dir.size(), Text::npos, entry.name) != 0)
    return nullptr;
  return &*entry.facts;
}

Outcome<std::uint32_t> FileSystem::QueryAttributes(const Text& path) {
  if (auto bad = Unusable(path)) return *bad;
  if (const EntryFacts* facts = FactsOfCurrentEntry(path)) return facts->attributes;
  return reader_.ReadAttributes(path);
}

Outcome<std::int64_t> FileSystem::QueryLength(const Text& path) {
  if (auto bad = Unusable(path)) return *bad;
  if (const EntryFacts* facts = FactsOfCurrentEntry(path)) return facts->length;
  return reader_.ReadLength(path);
}

Outcome<Date> FileSystem::QueryModified(const Text& path) {
  if (auto bad = Unusable(path)) return *bad;
  if (const EntryFacts* facts = FactsOfCurrentEntry(path)) return facts->modified;
  return reader_.ReadModified(path);
}

Status FileSystem::MakeDirectory(const Text& path) {
  if (auto bad = Unusable(path)) return *bad;
  return reader_.MakeDirectory(path);
}

Status FileSystem::DeleteMatching(const Text& pattern) {
  if (auto bad = Unusable(pattern)) return *bad;
  // A pattern without a name part ("", "C:", "C:\d\") would stand for every file of a directory;
  // a deletion must name what it deletes.
  if (pattern.empty() || pattern.find_last_of(u"\\/:") == pattern.size() - 1)
    return Failure(failure::kBadFileName, pattern);
  // Asked of the reader directly, since kept files and reads made ahead may be older than the
  // directory is now.
  Outcome<Listing> read = reader_.ReadListing(pattern, mask::kFiles, ShortNames::kLeftOut);
  if (!read) return read.error();
  const Listing& listing = read.value();
  // A partial listing deletes nothing.
  if (listing.broken_off) return *listing.broken_off;
  // The names are all read before the first removal: removing entries while the directory is being
  // read may make the platform skip some.
  const Text name_part = SplitPattern(pattern).name;
  std::vector<const Text*> named;
  for (const ListedEntry& entry : listing.entries)
    if (MatchesWildcard(entry.name, name_part)) named.push_back(&entry.name);
  if (named.empty()) return Failure(failure::kFileNotFound, pattern);
  std::optional<ErrorRecord> first_failure;
  for (const Text* name : named) {
    Status removed = reader_.RemoveFile(listing.directory + *name);
    // One failure does not stop the rest: the other files are still tried, and the caller hears of
    // the first failure only.
    if (!removed && !first_failure) first_failure = removed.error();
  }
  if (first_failure) return *first_failure;
  return Succeeded();
}

Status FileSystem::CopyOne(const Text& source, const Text& destination) {
  if (auto bad = Unusable(source)) return *bad;
  if (auto bad = Unusable(destination)) return *bad;
  return reader_.Copy(source, destination);
}

}  // namespace pallwick

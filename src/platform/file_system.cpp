/*
 * Checks paths before they reach the platform reads and writes, and steps through one shared
 * directory listing held in memory. ListFirst reads a whole listing, and ListNext and Resume then
 * move only a position within it. The attribute, length and date queries answer from the entry at
 * that position when the path names it, and otherwise go to the platform.
 */
#include "platform/file_system.h"

#include <utility>

#include "component/failures.h"

namespace pallwick {

namespace {
// A text with a NUL would be cut short by the platform and act on another path.
std::optional<ErrorRecord> Unusable(const Text& path) {
  if (path.find(u'\0') != Text::npos) return Failure(failure::kBadFileName, path);
  return std::nullopt;
}
}  // namespace

Outcome<Text> FileSystem::ListFirst(const Text& pattern, std::uint16_t mask) {
  // Dropped before the checks, so after a failed ListFirst, ListNext fails too instead of going on
  // with the earlier listing.
  current_.reset();
  returned_ = 0;
  if (pattern.empty()) return Failure(failure::kBadFileName);
  if (auto bad = Unusable(pattern)) return *bad;
  Outcome<Listing> read = ReadListing(pattern, mask);
  if (!read) return read.error();
  current_ = std::make_shared<const Listing>(std::move(read).value());
  return FileSystem::Resume(current_, 1);  // stepping is not a caller's re-positioning
}

Outcome<Text> FileSystem::ListNext() {
  if (!current_) return Failure(failure::kInvalidArgument);
  return FileSystem::Resume(current_, returned_ + 1);
}

Text FileSystem::Resume(std::shared_ptr<const Listing> listing, std::size_t position) {
  current_ = std::move(listing);
  const std::size_t size = current_ ? current_->entries.size() : 0;
  // Clamped so that stepping past the end is repeatable: with 3 entries, position 4 stores 3 and
  // gives an empty name, and the next ListNext asks for 4 again.
  returned_ = position < size ? position : size;
  return position >= 1 && position <= size ? current_->entries[position - 1].name : Text();
}

const EntryFacts* FileSystem::FactsOfCurrentEntry(const Text& path) const {
  // Position 0 also covers an empty listing, where the subtraction below would wrap.
  if (!current_ || returned_ == 0) return nullptr;
  const ListedEntry& entry = current_->entries[returned_ - 1];
  const Text& dir = current_->directory;
  // Equal lengths let the two comparisons cover the whole path; a different spelling, even in case
  // alone, gets a fresh read.
  if (!entry.facts || path.size() != dir.size() + entry.name.size()) return nullptr;
  if (path.compare(0, dir.size(), dir) != 0 || path.compare(dir.size(), Text::npos, entry.name) != 0)
    return nullptr;
  // Points into the current listing, so it must be used before that listing is replaced.
  return &*entry.facts;
}

Outcome<std::uint32_t> FileSystem::QueryAttributes(const Text& path) {
  if (auto bad = Unusable(path)) return *bad;
  if (const EntryFacts* facts = FactsOfCurrentEntry(path)) return facts->attributes;
  return ReadAttributes(path);
}

Outcome<std::int64_t> FileSystem::QueryLength(const Text& path) {
  if (auto bad = Unusable(path)) return *bad;
  if (const EntryFacts* facts = FactsOfCurrentEntry(path)) return facts->length;
  return ReadLength(path);
}

Outcome<Date> FileSystem::QueryModified(const Text& path) {
  if (auto bad = Unusable(path)) return *bad;
  if (const EntryFacts* facts = FactsOfCurrentEntry(path)) return facts->modified;
  return ReadModified(path);
}

Status FileSystem::MakeDirectory(const Text& path) {
  if (auto bad = Unusable(path)) return *bad;
  return Make(path);
}

Status FileSystem::DeleteMatching(const Text& pattern) {
  if (auto bad = Unusable(pattern)) return *bad;
  // A pattern without a name part ("", "C:", "C:\d\") would stand for every file of a directory;
  // a deletion must name what it deletes.
  if (pattern.empty() || pattern.find_last_of(u"\\/:") == pattern.size() - 1)
    return Failure(failure::kBadFileName, pattern);
  return Delete(pattern);
}

Status FileSystem::CopyOne(const Text& source, const Text& destination) {
  // Both names are checked before anything is copied; if both are bad, the source's failure is
  // returned.
  if (auto bad = Unusable(source)) return *bad;
  if (auto bad = Unusable(destination)) return *bad;
  return Copy(source, destination);
}

}  // namespace pallwick

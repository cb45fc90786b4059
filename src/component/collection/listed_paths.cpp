/*
 * Packs a path into a directory number and a place in a chunked character arena, and builds its
 * text only on request. Keep finds the directory through Recent or stores it, writes the name and
 * calls MakeRecent. PartsOf and PathOf decode the resulting Entry until Clear voids it.
 */
#include "component/collection/listed_paths.h"

#include <algorithm>
#include <limits>

#include "component/collection/room.h"

namespace pallwick {

std::optional<ListedPaths::Entry> ListedPaths::Keep(std::u16string_view directory, std::u16string_view name) {
  const std::size_t needed = name.size() + 1;  // the length, then the characters
  // At most 32767 characters pass, so the length fits the single char16_t stored before the name.
  if (needed > kLargestChunk) return std::nullopt;
  // A name never straddles two chunks; the old chunk's tail stays unused.
  const bool new_chunk = chunks_.empty() || used_ + needed > last_size_;
  if (new_chunk && chunks_.size() > (std::numeric_limits<std::uint32_t>::max() >> kPlaceBits)) return std::nullopt;
  std::optional<std::uint32_t> known = Recent(directory);
  if (!known && directories_.size() >= kDirectoryLimit) return std::nullopt;

  // What may throw comes first: a new chunk, then the directory (which leaves that chunk empty, for
  // the next path, when it throws). Once both are in place nothing does.
  if (new_chunk) {
    std::size_t size = chunks_.empty() ? kFirstChunk : std::min(2 * last_size_, kLargestChunk);
    // A first name of 299 characters needs 300, so its chunk gets 300 instead of 256.
    size = std::max(size, needed);
    RoomFor(chunks_, chunks_.size() + 1);
    chunks_.push_back(std::make_unique_for_overwrite<char16_t[]>(size));
    last_size_ = size;
    used_ = 0;
  }
  if (!known) {
    // A directory no longer among the recent ones is stored again, so two numbers can carry equal
    // text.
    directories_.emplace_back(directory);
    known = static_cast<std::uint32_t>(directories_.size() - 1);
  }
  MakeRecent(*known);
  char16_t* out = chunks_.back().get() + used_;
  *out = static_cast<char16_t>(name.size());
  std::copy(name.begin(), name.end(), out + 1);
  // Chunk index 2 with 5 characters taken gives 2 * 32768 + 5 = 65541.
  const auto place = static_cast<std::uint32_t>(((chunks_.size() - 1) << kPlaceBits) | used_);
  used_ += needed;
  return Entry{*known, place};
}

std::optional<std::uint32_t> ListedPaths::Recent(std::u16string_view directory) {
  for (std::size_t i = 0; i < recent_count_; ++i)
    if (directories_[recent_[i]] == directory) return recent_[i];
  return std::nullopt;
}

void ListedPaths::MakeRecent(std::uint32_t number) {
  if (recent_count_ > 0 && recent_[0] == number) return;
  std::size_t from = 0;  // where it was, or the last place, which it then drops out of
  while (from < recent_count_ && recent_[from] != number) ++from;
  if (from == recent_count_) from = recent_count_ < kRecent ? recent_count_++ : kRecent - 1;
  // With 4, 7, 2 recent and 2 used again, 4 and 7 shift right, giving 2, 4, 7.
  std::copy_backward(recent_.begin(), recent_.begin() + static_cast<std::ptrdiff_t>(from),
                     recent_.begin() + static_cast<std::ptrdiff_t>(from) + 1);
  recent_[0] = number;
}

ListedPaths::Parts ListedPaths::PartsOf(Entry entry) const {
  const char16_t* name = At(entry.name);
  return Parts{directories_[entry.directory], std::u16string_view(name + 1, *name)};
}

Text ListedPaths::PathOf(Entry entry) const {
  const Parts parts = PartsOf(entry);
  Text path;
  path.reserve(parts.directory.size() + 1 + parts.name.size());
  path += parts.directory;
  path += u'\\';
  path += parts.name;
  return path;
}

void ListedPaths::Clear() {
  // Assigning new vectors releases the capacity that clear() would keep.
  directories_ = std::vector<Text>();
  chunks_ = std::vector<Chunk>();
  last_size_ = 0;
  used_ = 0;
  recent_count_ = 0;
}

}  // namespace pallwick

#pragma once
// The paths the listings add, held compactly: each directory's text once for the entries that share
// it, and the names in an arena of chunks, each name as its 16-bit length and its characters. An
// entry is then a directory number and the name's place: 8 bytes and no allocation of its own. The
// path's text is made only when it is read. A directory is found again among the few used last, so
// a walk in pre-order, which comes back to a parent after each sub-tree, keeps a parent's text once.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "component/base/outcome.h"

namespace pallwick {

class ListedPaths {
 public:
  // Directory numbers stay below this; the numbers above it are free for a holder's own marks.
  static constexpr std::uint32_t kDirectoryLimit = std::numeric_limits<std::uint32_t>::max() - 1;

  // Where one listed path lives.
  struct Entry {
    std::uint32_t directory;
    std::uint32_t name;  // the chunk (high bits) and the place within it of the name's length
  };

  // Keeps `directory` and `name`, unless the name does not fit a chunk or the arena is full: then
  // nothing, and the caller keeps the path as an ordinary element. Throws std::bad_alloc when memory
  // is short, having kept nothing of the path.
  std::optional<Entry> Keep(std::u16string_view directory, std::u16string_view name);

  // The two parts of a kept path, where they lie; valid until the next Clear.
  struct Parts {
    std::u16string_view directory;
    std::u16string_view name;
  };
  Parts PartsOf(Entry entry) const;

  // directory + "\" + name.
  Text PathOf(Entry entry) const;

  // Gives everything back; every entry kept before is void.
  void Clear();

 private:
  // Chunks start small, so a list of a few paths stays small, and double up to the largest.
  static constexpr std::size_t kPlaceBits = 15;
  static constexpr std::size_t kLargestChunk = std::size_t{1} << kPlaceBits;  // characters
  static constexpr std::size_t kFirstChunk = 256;
  using Chunk = std::unique_ptr<char16_t[]>;

  const char16_t* At(std::uint32_t name) const {
    return chunks_[name >> kPlaceBits].get() + (name & (kLargestChunk - 1));
  }

  // The number of `directory` among the recent ones, which it then leads, or nothing.
  std::optional<std::uint32_t> Recent(std::u16string_view directory);
  void MakeRecent(std::uint32_t number);

  static constexpr std::size_t kRecent = 8;  // more than the depth of most trees
  std::vector<Text> directories_;
  std::array<std::uint32_t, kRecent> recent_{};  // directory numbers, the last used first
  std::size_t recent_count_ = 0;
  std::vector<Chunk> chunks_;
  std::size_t last_size_ = 0;  // characters in the last chunk
  std::size_t used_ = 0;       // and how many of them are taken
};

}  // namespace pallwick

#pragma once
// The paths the listings add, held compactly: each directory's text once for the run of entries
// that share it, and the names in an arena of chunks, each name as its 16-bit length and its
// characters. An entry is then a directory number and the name's place: 8 bytes and no allocation
// of its own. The path's text is made only when it is read.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "component/base/outcome.h"

namespace pallwick {

class ListedPaths {
 public:
  // Where one listed path lives.
  struct Entry {
    std::uint32_t directory;
    std::uint32_t name;  // the chunk (high bits) and the place within it of the name's length
  };

  // Keeps `directory` and `name`, unless the name does not fit a chunk or the arena is full: then
  // nothing, and the caller keeps the path as an ordinary element. Throws std::bad_alloc when memory
  // is short, having kept nothing of the path.
  std::optional<Entry> Keep(const Text& directory, const Text& name);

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

  std::vector<Text> directories_;
  std::vector<Chunk> chunks_;
  std::size_t last_size_ = 0;  // characters in the last chunk
  std::size_t used_ = 0;       // and how many of them are taken
};

}  // namespace pallwick

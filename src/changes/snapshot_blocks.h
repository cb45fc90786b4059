#pragma once
// The snapshot's framing: a signature and version, then the content in blocks that each carry their
// length and a checksum over their position and bytes, then an empty block that marks the end. A
// reader hands out no byte of a block before the block's checksum holds, so damage is refused before
// anything is built on it; a block moved, repeated or left out fails the checksum of its position.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "changes/snapshot.h"
#include "component/base/outcome.h"
#include "scan/scan_walk.h"

namespace pallwick::changes {

inline constexpr std::string_view kSignature{"\x89PWSNP\r\n", 8};
inline constexpr std::size_t kBlockBytes = 64 * 1024;

// The content's bytes, written in blocks as they fill.
class BlockWriter {
 public:
  explicit BlockWriter(scan::OutputFile& file) : file_(file) {}

  void Byte(std::uint8_t byte) { pending_ += static_cast<char>(byte); }
  void Unsigned(std::uint64_t value);  // LEB128
  void Signed(std::int64_t value);     // zigzag, then LEB128
  void Units(std::u16string_view units);  // each code unit as an unsigned number
  void Fixed64(std::uint64_t value);

  // Writes the signature and version; before any content.
  Status Begin();
  // Writes the blocks that are full; the rest waits for more.
  Status Spill();
  // Writes what is left and the end block.
  Status End();

 private:
  Status WriteBlock(std::string_view payload);

  scan::OutputFile& file_;
  std::string pending_;
  std::uint32_t index_ = 0;
};

// The content's bytes back, each block checked before its first byte is given out. A step that fails
// leaves why: a defect of the file, or the input's own failure.
class BlockReader {
 public:
  explicit BlockReader(InputFile& file) : file_(file) {}

  // Checks the signature and version.
  bool Begin();
  bool Byte(std::uint8_t& byte);
  bool Unsigned(std::uint64_t& value);
  bool Signed(std::int64_t& value);
  // `count` code units, appended to `into`.
  bool Units(std::size_t count, Text& into);
  bool Fixed64(std::uint64_t& value);
  // Whether the content ended exactly here: the end block next, then nothing.
  bool AtEnd();

  std::optional<Defect> defect;
  std::optional<ErrorRecord> input_failure;

 private:
  bool Fail(Defect why) {
    defect = why;
    return false;
  }
  // Reads up to `count` bytes; fewer only at the file's end.
  bool ReadRaw(char* into, std::size_t count, std::size_t& got);
  bool NextBlock();

  InputFile& file_;
  std::string block_;
  std::size_t position_ = 0;
  std::uint32_t index_ = 0;
  bool ended_ = false;  // the end block was read
};

}  // namespace pallwick::changes

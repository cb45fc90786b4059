#pragma once
// The vocabulary the snapshot's writer and reader share: record kinds and flags, and the bounds past
// which a file can only be damaged.

#include <cstddef>
#include <cstdint>

namespace pallwick::changes::coding {

// A record's first byte: its kind in the low two bits, then the flags.
inline constexpr std::uint8_t kPathDirectory = 0;   // a directory only as part of the paths below it
inline constexpr std::uint8_t kDirectoryEntry = 1;
inline constexpr std::uint8_t kFileEntry = 2;
inline constexpr std::uint8_t kEnd = 3;             // followed by the counts of entries and records
inline constexpr std::uint8_t kKindBits = 3;
inline constexpr std::uint8_t kHasId = 4;
inline constexpr std::uint8_t kNewVolume = 8;       // the ID's volume follows, else the previous ID's
inline constexpr std::uint8_t kKnownBits = kKindBits | kHasId | kNewVolume;

// The platform's longest path, which no root, name or path below the root can pass.
inline constexpr std::size_t kMostUnits = 32767;
inline constexpr std::uint64_t kMostPatterns = 4096;

}  // namespace pallwick::changes::coding

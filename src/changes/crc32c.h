#pragma once
// CRC-32C (Castagnoli), the checksum of each snapshot block: it catches every burst of damage up to 32
// bits and most others, and is cheap enough to run over every byte written and read.

#include <cstdint>
#include <string_view>

namespace pallwick::changes {

// Continues `crc` (0 to start) over `bytes`.
std::uint32_t Crc32c(std::uint32_t crc, std::string_view bytes);

}  // namespace pallwick::changes

/*
 * Works a byte at a time from a table of 256 remainders, built at compile time from the
 * bit-reversed polynomial.
 */
#include "changes/crc32c.h"

#include <array>

namespace pallwick::changes {

namespace {
constexpr std::uint32_t kReflectedPolynomial = 0x82F63B78u;

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t value = i;
    for (int bit = 0; bit < 8; ++bit) value = (value >> 1) ^ ((value & 1) ? kReflectedPolynomial : 0);
    table[i] = value;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kTable = MakeTable();
}  // namespace

std::uint32_t Crc32c(std::uint32_t crc, std::string_view bytes) {
  // Inverting on entry undoes the inversion a previous call returned with, so separate pieces give
  // the checksum of their joined bytes.
  crc = ~crc;
  for (unsigned char byte : bytes) crc = (crc >> 8) ^ kTable[(crc ^ byte) & 0xFF];
  return ~crc;
}

}  // namespace pallwick::changes

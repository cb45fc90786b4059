/*
 * Turns numbers and text into a byte stream cut into checksummed blocks, and back. The writer
 * gathers encoded bytes in memory and hands them to the file only in Spill and End, so Begin comes
 * first and End last. The reader fetches a block when a value needs a byte beyond the current one,
 * so a value may straddle two blocks. Both sides count blocks from zero, the end block included,
 * and the counts must advance alike or the checksums disagree.
 */
#include "changes/snapshot_blocks.h"

#include "changes/crc32c.h"

namespace pallwick::changes {

namespace {

void AppendLittleEndian32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

std::uint32_t LittleEndian32(const char* bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

// The checksum covers the block's position and length too.
std::uint32_t BlockChecksum(std::uint32_t index, std::string_view payload) {
  std::string position;
  AppendLittleEndian32(position, index);
  AppendLittleEndian32(position, static_cast<std::uint32_t>(payload.size()));
  return Crc32c(Crc32c(0, position), payload);
}

std::string VersionBytes() {
  std::string bytes(kSignature);
  AppendLittleEndian32(bytes, kSnapshotVersion);
  return bytes;
}

}  // namespace

void BlockWriter::Unsigned(std::uint64_t value) {
  // Seven bits go out at a time, lowest first, the top bit saying that more follow: 300 becomes
  // 0xAC, 0x02.
  while (value >= 0x80) {
    pending_ += static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  pending_ += static_cast<char>(value);
}

void BlockWriter::Signed(std::int64_t value) {
  const std::uint64_t bits = static_cast<std::uint64_t>(value);
  // Interleaves the signs so that small magnitudes stay short: 0, -1, 1, -2 become 0, 1, 2, 3. The
  // shift is done unsigned, where losing the top bit is well defined.
  Unsigned((bits << 1) ^ (value < 0 ? ~std::uint64_t{0} : 0));
}

void BlockWriter::Units(std::u16string_view units) {
  for (char16_t unit : units) Unsigned(unit);
}

void BlockWriter::Fixed64(std::uint64_t value) {
  for (int shift = 0; shift < 64; shift += 8) pending_ += static_cast<char>((value >> shift) & 0xFF);
}

Status BlockWriter::Begin() { return file_.Write(VersionBytes()); }

Status BlockWriter::WriteBlock(std::string_view payload) {
  std::string frame;
  frame.reserve(payload.size() + 8);
  AppendLittleEndian32(frame, static_cast<std::uint32_t>(payload.size()));
  frame += payload;
  AppendLittleEndian32(frame, BlockChecksum(index_++, payload));
  return file_.Write(frame);
}

Status BlockWriter::Spill() {
  std::size_t written = 0;
  while (pending_.size() - written >= kBlockBytes) {
    if (Status status = WriteBlock(std::string_view(pending_).substr(written, kBlockBytes)); !status) return status;
    written += kBlockBytes;
  }
  // Erased once after the loop, so the remainder is moved down a single time however many blocks
  // went out.
  pending_.erase(0, written);
  return Succeeded();
}

Status BlockWriter::End() {
  if (Status status = Spill(); !status) return status;
  // An empty block means the end, so a remainder of nothing must not be written as a block of its
  // own.
  if (!pending_.empty()) {
    if (Status status = WriteBlock(pending_); !status) return status;
    pending_.clear();
  }
  return WriteBlock({});
}

bool BlockReader::ReadRaw(char* into, std::size_t count, std::size_t& got) {
  got = 0;
  // A read may return less than asked, so only a read of 0 counts as the end of the file.
  while (got < count) {
    Outcome<std::size_t> read = file_.Read(into + got, count - got);
    if (!read) {
      input_failure = read.error();
      return false;
    }
    if (read.value() == 0) break;
    got += read.value();
  }
  return true;
}

bool BlockReader::Begin() {
  const std::string expected = VersionBytes();
  char head[12];
  std::size_t got = 0;
  if (!ReadRaw(head, sizeof head, got)) return false;
  // Only the bytes present are compared, so a file cut inside the signature, even an empty one, is
  // truncated rather than foreign.
  const std::size_t signature_bytes = std::min(got, kSignature.size());
  if (std::string_view(head, signature_bytes) != kSignature.substr(0, signature_bytes)) return Fail(Defect::kForeign);
  if (got < sizeof head) return Fail(Defect::kTruncated);
  const std::uint32_t version = LittleEndian32(head + kSignature.size());
  if (version > kSnapshotVersion) return Fail(Defect::kNewerVersion);
  if (version != kSnapshotVersion) return Fail(Defect::kDamaged);
  return true;
}

bool BlockReader::NextBlock() {
  if (ended_) return Fail(Defect::kDamaged);  // the content stopped before what it announced
  char length_bytes[4];
  std::size_t got = 0;
  if (!ReadRaw(length_bytes, 4, got)) return false;
  if (got < 4) return Fail(Defect::kTruncated);
  const std::uint32_t length = LittleEndian32(length_bytes);
  // The length is not yet covered by a verified checksum, so it is bounded before it sizes the
  // buffer.
  if (length > kBlockBytes) return Fail(Defect::kDamaged);
  block_.resize(length + 4);
  if (!ReadRaw(block_.data(), block_.size(), got)) return false;
  if (got < block_.size()) return Fail(Defect::kTruncated);
  const std::uint32_t stored = LittleEndian32(block_.data() + length);
  // Trims the stored checksum off, leaving the payload alone to be checked and handed out.
  block_.resize(length);
  if (stored != BlockChecksum(index_++, block_)) return Fail(Defect::kDamaged);
  position_ = 0;
  if (length == 0) ended_ = true;
  return true;
}

bool BlockReader::Byte(std::uint8_t& byte) {
  // Also true before the first read, when both are zero, so the first byte asked for loads the
  // first block.
  while (position_ == block_.size()) {
    if (!NextBlock()) return false;
    if (ended_) return Fail(Defect::kDamaged);
  }
  byte = static_cast<unsigned char>(block_[position_++]);
  return true;
}

bool BlockReader::Unsigned(std::uint64_t& value) {
  value = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    std::uint8_t byte = 0;
    if (!Byte(byte)) return false;
    // Nine bytes carry 63 bits, so the tenth may add only the last one; a larger value or a
    // continuation bit would not fit.
    if (shift == 63 && byte > 1) return Fail(Defect::kDamaged);
    value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return true;
  }
  return Fail(Defect::kDamaged);
}

bool BlockReader::Signed(std::int64_t& value) {
  std::uint64_t bits = 0;
  if (!Unsigned(bits)) return false;
  // The negation yields all ones for an odd number and zero for an even one: 3 gives 1 with every
  // bit flipped, which is -2.
  value = static_cast<std::int64_t>((bits >> 1) ^ (~(bits & 1) + 1));
  return true;
}

bool BlockReader::Units(std::size_t count, Text& into) {
  for (std::size_t i = 0; i < count; ++i) {
    std::uint64_t unit = 0;
    if (!Unsigned(unit)) return false;
    if (unit > 0xFFFF) return Fail(Defect::kDamaged);
    into += static_cast<char16_t>(unit);
  }
  return true;
}

bool BlockReader::Fixed64(std::uint64_t& value) {
  value = 0;
  for (int shift = 0; shift < 64; shift += 8) {
    std::uint8_t byte = 0;
    if (!Byte(byte)) return false;
    value |= static_cast<std::uint64_t>(byte) << shift;
  }
  return true;
}

bool BlockReader::AtEnd() {
  // Unread bytes in the current block mean the content is longer than its reader expected.
  if (position_ != block_.size()) return Fail(Defect::kDamaged);
  if (!ended_ && !NextBlock()) return false;
  if (!ended_) return Fail(Defect::kDamaged);
  // Asks for one byte past the end block, since data appended there is covered by no checksum.
  char extra = 0;
  std::size_t got = 0;
  if (!ReadRaw(&extra, 1, got)) return false;
  if (got != 0) return Fail(Defect::kDamaged);
  return true;
}

}  // namespace pallwick::changes

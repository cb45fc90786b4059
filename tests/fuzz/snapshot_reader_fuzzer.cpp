// The snapshot reader on any bytes: it never crashes, refuses with the snapshot failure naming the
// file or reads to a checked end, and what it reads writes back to a snapshot that reads the same.
// The first byte chooses how the rest is taken: as a whole file (signature, version and checksums
// included), or as the content alone, framed in valid blocks so that the record decoding behind the
// checksums is reached.

#include <string>
#include <vector>

#include "changes/difference.h"
#include "changes/snapshot_reader.h"
#include "changes/snapshot_writer.h"
#include "component/base/failures.h"
#include "fuzz_support.h"

namespace {

using namespace pallwick;

// Hands the reader at most step_ bytes at a time, so records and checksums get split across reads
// at many places. It keeps only a view, so the bytes must outlive it.
class Bytes final : public changes::InputFile {
 public:
  explicit Bytes(std::string_view bytes, std::size_t step) : bytes_(bytes), step_(step) {}
  Outcome<std::size_t> Read(char* into, std::size_t most) override {
    // Ten bytes with a step of 4 come as 4, 4, 2 and then 0; a count of 0 is a success and stands
    // for the end. Capping by what is left also keeps position_ within the size, beyond which copy
    // would throw.
    const std::size_t count = std::min({most, step_, bytes_.size() - position_});
    bytes_.copy(into, count, position_);
    position_ += count;
    return count;
  }

 private:
  std::string_view bytes_;
  std::size_t step_;
  std::size_t position_ = 0;
};

class Output final : public scan::OutputFile {
 public:
  Status Write(std::string_view bytes) override {
    written += bytes;
    return Succeeded();
  }
  // Nothing is held back until a commit: written has the bytes as soon as Write returns.
  Status Commit() override { return Succeeded(); }
  bool Holds(std::u16string_view, std::u16string_view) override { return false; }
  std::string written;
};

class Counted final : public changes::ChangeSink {
 public:
  Status Add(changes::Change change) override {
    fuzz::Require(change.kind == changes::ChangeKind::kRemoved, "with nothing walked, every change is a removal");
    ++removed;
    return Succeeded();
  }
  std::int64_t removed = 0;
};

const Text kName = u"C:\\snap.bin";

// Sends the content through the block writer byte by byte and takes the result only after End has
// succeeded, so the reader meets valid framing around arbitrary records.
std::string Framed(std::string_view content) {
  Output out;
  changes::BlockWriter blocks(out);
  fuzz::Require(blocks.Begin().ok(), "the framing is written");
  for (char byte : content) blocks.Byte(static_cast<std::uint8_t>(byte));
  fuzz::Require(blocks.End().ok(), "the framing is written");
  return out.written;
}

// whole turns true only when the reader reports its end. A refusal midway leaves it false, though
// the header and the entries read before it are kept.
struct Decoded {
  bool whole = false;
  changes::SnapshotHeader header;
  std::vector<changes::SnapshotEntry> entries;
};

Decoded Decode(std::string_view bytes, std::size_t step) {
  Bytes in(bytes, step);
  changes::SnapshotReader reader(in, kName);
  Decoded decoded;
  const Status opened = reader.Open();
  if (!opened) {
    fuzz::Require(opened.error() == Failure(failure::kTypeMismatch, kName), "a refusal is the snapshot failure");
    fuzz::Require(reader.defect().has_value(), "a refusal knows its defect");
    return decoded;
  }
  decoded.header = reader.header();
  // One entry is reused for every Next call, so each is copied into the list before the next call.
  changes::SnapshotEntry entry;
  for (;;) {
    const Outcome<bool> next = reader.Next(entry);
    if (!next) {
      fuzz::Require(next.error() == Failure(failure::kTypeMismatch, kName), "a refusal is the snapshot failure");
      fuzz::Require(reader.defect().has_value(), "a refusal knows its defect");
      return decoded;
    }
    // Next has three answers: a failure, false for the end, and true with the entry filled in.
    if (!next.value()) break;
    fuzz::Require(!entry.path.empty(), "an entry has a path");
    decoded.entries.push_back(entry);
  }
  decoded.whole = true;
  fuzz::Require(!reader.Next(entry).value(), "the end stays the end");
  return decoded;
}

bool SameEntry(const changes::SnapshotEntry& a, const changes::SnapshotEntry& b) {
  return a.path == b.path && a.is_directory == b.is_directory && a.size == b.size && a.modified == b.modified &&
         a.attributes == b.attributes && a.id == b.id;
}

// Compares what was decoded, not the bytes: the rewritten snapshot may be laid out differently
// from the input as long as it reads the same.
void CheckRewrite(const Decoded& decoded) {
  Output out;
  changes::SnapshotWriter writer(out);
  fuzz::Require(writer.Begin(decoded.header).ok(), "a header read is written back");
  for (const changes::SnapshotEntry& entry : decoded.entries)
    fuzz::Require(writer.Add(entry).ok(), "an entry read is written back");
  fuzz::Require(writer.End().ok(), "the end is written back");
  // Pieces of up to 65536 bytes here, against 1 to 16 for the fuzzed input, so large reads are
  // exercised as well.
  const Decoded again = Decode(out.written, 1 << 16);
  fuzz::Require(again.whole, "what was written back reads back");
  fuzz::Require(again.header.root == decoded.header.root, "the root reads back");
  fuzz::Require(again.header.settings.filter == decoded.header.settings.filter, "the filter reads back");
  fuzz::Require(again.entries.size() == decoded.entries.size(), "as many entries read back");
  for (std::size_t i = 0; i < again.entries.size(); ++i)
    fuzz::Require(SameEntry(again.entries[i], decoded.entries[i]), "each entry reads back as it was");
}

// Compared with a walk that found nothing, a snapshot in the walk's order is all removals; one out of
// that order is refused.
void CheckDifference(std::string_view bytes, const Decoded& decoded) {
  MemoryReader folding;
  Bytes in(bytes, 1 << 16);
  changes::SnapshotReader reader(in, kName);
  // Decode ran its own reader to the end, so the comparison needs a fresh one, opened before it is
  // handed over.
  fuzz::Require(reader.Open().ok(), "a snapshot read once opens again");
  Counted counted;
  changes::Difference difference(folding, reader, counted, nullptr);
  // No walked entry is given to the difference before Finish, which leaves every snapshot entry
  // unmatched.
  const Status finished = difference.Finish();
  if (finished) {
    fuzz::Require(counted.removed == static_cast<std::int64_t>(decoded.entries.size()), "every entry is removed");
  } else {
    fuzz::Require(finished.error() == Failure(failure::kTypeMismatch, kName), "out of order is the snapshot failure");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The empty input has already returned, so size - 1 cannot wrap around.
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string bytes = (data[0] & 1) ? Framed(rest) : std::string(rest);
  // Bit 0 selects the framing and bits 1 to 4 the step. A first byte of 0x07 means framed, with a
  // step of 1 + 3 = 4; the top three bits change nothing.
  const std::size_t step = 1 + (data[0] >> 1) % 16;
  const Decoded decoded = Decode(bytes, step);
  // Decode has already checked how a refusal looks; the checks below need a snapshot that reads to
  // its end.
  if (!decoded.whole) return 0;
  CheckRewrite(decoded);
  CheckDifference(bytes, decoded);
  return 0;
}

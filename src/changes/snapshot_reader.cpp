/*
 * Rebuilds a snapshot's entries from records that store only what differs from the record before.
 * Open reads the root and settings; each Next then reads records until one completes an entry or
 * the end record's counts check out. The directory stack, previous name, time and ID carry over
 * between records, so they can be read only in file order, after the header. A failed read comes
 * back as false, and Refusal turns it into the caller's error.
 */
#include "changes/snapshot_reader.h"

#include <cstring>

#include "changes/snapshot_coding.h"
#include "component/base/failures.h"

namespace pallwick::changes {

namespace {

double DoubleOf(std::uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool GetText(BlockReader& in, Text& text) {
  std::uint64_t size = 0;
  if (!in.Unsigned(size)) return false;
  if (size > coding::kMostUnits) {
    in.defect = Defect::kDamaged;
    return false;
  }
  text.clear();
  return in.Units(static_cast<std::size_t>(size), text);
}

bool GetTexts(BlockReader& in, std::vector<Text>& texts) {
  std::uint64_t count = 0;
  if (!in.Unsigned(count)) return false;
  // The count is bounded before the vector grows to it: 4096 texts pass, 4097 is damage.
  if (count > coding::kMostPatterns) {
    in.defect = Defect::kDamaged;
    return false;
  }
  texts.assign(static_cast<std::size_t>(count), Text());
  for (Text& text : texts)
    if (!GetText(in, text)) return false;
  return true;
}

bool GetDate(BlockReader& in, std::optional<Date>& date) {
  std::uint8_t present = 0;
  if (!in.Byte(present)) return false;
  date.reset();
  if (present == 0) return true;
  std::uint64_t bits = 0;
  // The presence byte may only be 0 or 1; a 2 fails here without recording a defect, which
  // ReadHeader then fills in.
  if (present != 1 || !in.Fixed64(bits)) return false;
  date = Date{DoubleOf(bits)};
  return true;
}

bool GetInt32(BlockReader& in, std::int32_t& value) {
  std::int64_t wide = 0;
  if (!in.Signed(wide)) return false;
  value = static_cast<std::int32_t>(wide);
  // A number that changes when narrowed was out of range: 4294967297 becomes 1 and is refused.
  return wide == value;
}

// Settings a client could never have set are damage.
bool Plausible(const scan::Settings& s) {
  return scan::check::MaxDepth(s.max_depth).ok() && scan::check::SizeBound(s.min_size).ok() &&
         scan::check::SizeBound(s.max_size).ok() && scan::check::Kind(s.kind).ok() &&
         scan::check::ProgressInterval(s.progress_interval_ms).ok();
}

bool GetSettings(BlockReader& in, scan::Settings& s) {
  std::uint64_t min_size = 0, max_size = 0;
  std::uint8_t flags = 0;
  // The order is that of PutSettings. The flags byte has four known bits, so 16 and up is refused;
  // a 5 means hidden entries and directory totals, without sorting or followed links.
  if (!GetTexts(in, s.filter) || !GetTexts(in, s.exclude_directories) || !GetInt32(in, s.max_depth) ||
      !in.Fixed64(min_size) || !in.Fixed64(max_size) || !GetDate(in, s.modified_after) ||
      !GetDate(in, s.modified_before) || !in.Byte(flags) || flags > 15 || !GetInt32(in, s.kind) ||
      !GetInt32(in, s.progress_interval_ms))
    return false;
  s.min_size = DoubleOf(min_size);
  s.max_size = DoubleOf(max_size);
  s.include_hidden = flags & 1;
  s.sorted = flags & 2;
  s.directory_totals = flags & 4;
  s.follow_links = flags & 8;
  return Plausible(s);
}

}  // namespace

ErrorRecord SnapshotRefused(std::u16string_view file) { return Failure(failure::kTypeMismatch, file); }

ErrorRecord SnapshotReader::Refusal() const {
  if (!blocks_.defect && blocks_.input_failure) return *blocks_.input_failure;
  return SnapshotRefused(file_name_);
}

bool SnapshotReader::ReadHeader() {
  if (!blocks_.Begin() || !GetText(blocks_, header_.root)) return false;
  if (GetSettings(blocks_, header_.settings)) return true;
  // Settings that decode badly or are implausible may leave no defect behind. One already recorded
  // is kept, and an input failure is left for Refusal to pass on.
  if (!blocks_.input_failure) blocks_.defect = blocks_.defect.value_or(Defect::kDamaged);
  return false;
}

Status SnapshotReader::Open() {
  if (ReadHeader()) return Succeeded();
  return Refusal();
}

bool SnapshotReader::ReadRecord(SnapshotEntry& entry, bool& entry_read, bool& ended) {
  const auto damaged = [this] {
    blocks_.defect = Defect::kDamaged;
    return false;
  };
  std::uint8_t flags = 0;
  if (!blocks_.Byte(flags)) return false;
  if ((flags & ~coding::kKnownBits) != 0) return damaged();
  const std::uint8_t kind = flags & coding::kKindBits;
  if (kind == coding::kEnd) {
    std::uint64_t entries = 0, records = 0;
    if (!blocks_.Unsigned(entries) || !blocks_.Unsigned(records)) return false;
    // The end record is not counted in its own totals and may carry no flags. A path directory
    // with one file below it ends with 1 entry and 2 records.
    if (entries != entries_ || records != records_ || (flags & ~coding::kKindBits) != 0) return damaged();
    if (!blocks_.AtEnd()) return false;
    ended = true;
    return true;
  }
  std::uint64_t depth = 0, shared = 0, added = 0;
  if (!blocks_.Unsigned(depth) || !blocks_.Unsigned(shared) || !blocks_.Unsigned(added)) return false;
  // The shared count cannot pass the previous name, itself within kMostUnits, so the subtraction
  // cannot wrap. Depth may at most equal the stack's size, which puts the record right below the
  // last directory held.
  if (depth > directories_.size() || shared > previous_name_.size() || added > coding::kMostUnits - shared)
    return damaged();
  previous_name_.resize(static_cast<std::size_t>(shared));
  if (!blocks_.Units(static_cast<std::size_t>(added), previous_name_)) return false;
  if (previous_name_.empty() || previous_name_.find(u'\\') != Text::npos) return damaged();
  ++records_;
  // Cutting the stack to the depth leaves the record's parents: with a and b held, depth 1 and
  // name c give a\c.
  directories_.resize(static_cast<std::size_t>(depth));
  if (kind == coding::kPathDirectory) {
    if ((flags & coding::kHasId) != 0 || (flags & coding::kNewVolume) != 0) return damaged();
    directories_.push_back(previous_name_);
    return true;
  }
  entry.path.clear();
  for (const Text& directory : directories_) entry.path.append(directory).push_back(u'\\');
  entry.path += previous_name_;
  if (entry.path.size() > coding::kMostUnits) return damaged();
  entry.is_directory = kind == coding::kDirectoryEntry;
  std::uint64_t attributes = 0, size = 0;
  std::int64_t modified_step = 0;
  if (!blocks_.Unsigned(attributes) || (!entry.is_directory && !blocks_.Unsigned(size)) ||
      !blocks_.Signed(modified_step))
    return false;
  if (attributes > UINT32_MAX || size > static_cast<std::uint64_t>(INT64_MAX)) return damaged();
  if (entry.is_directory != ((attributes & attribute::kDirectory) != 0)) return damaged();
  entry.attributes = static_cast<std::uint32_t>(attributes);
  entry.size = static_cast<std::int64_t>(size);
  // Added as unsigned because the writer's step may have wrapped; signed overflow would be
  // undefined.
  previous_modified_ = static_cast<Ticks>(static_cast<std::uint64_t>(previous_modified_) +
                                          static_cast<std::uint64_t>(modified_step));
  entry.modified = previous_modified_;
  entry.id.reset();
  if ((flags & coding::kHasId) != 0) {
    // Starts from the last ID read: the volume carries over unless a new one follows, and the file
    // number is a step from the old one. Entries without an ID leave that base alone.
    FileIdentity id = previous_id_;
    std::int64_t file_step = 0;
    if ((flags & coding::kNewVolume) != 0 && !blocks_.Unsigned(id.volume)) return false;
    if (!blocks_.Signed(file_step)) return false;
    id.file += static_cast<std::uint64_t>(file_step);
    entry.id = previous_id_ = id;
  } else if ((flags & coding::kNewVolume) != 0) {
    return damaged();
  }
  if (entry.is_directory) directories_.push_back(previous_name_);
  ++entries_;
  entry_read = true;
  return true;
}

Outcome<bool> SnapshotReader::Next(SnapshotEntry& entry) {
  // Once the end is reached, further calls answer false without reading past it.
  if (ended_) return false;
  for (;;) {
    bool entry_read = false;
    if (!ReadRecord(entry, entry_read, ended_)) return Refusal();
    if (ended_) return false;
    if (entry_read) return true;
  }
}

}  // namespace pallwick::changes

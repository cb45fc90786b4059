/*
 * Turns entries into records that each store only what differs from the record before. Begin
 * writes the header, Add emits a record for each parent directory not yet open and then the
 * entry's own, and End closes with totals for the reader to check. The directory stack, previous
 * name, time and ID must change exactly as the reader changes its own, or later records decode
 * wrongly.
 */
#include "changes/snapshot_writer.h"

#include <cstring>

#include "changes/snapshot_coding.h"
#include "component/base/failures.h"

namespace pallwick::changes {

namespace {

std::uint64_t BitsOf(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

void PutText(BlockWriter& out, std::u16string_view text) {
  out.Unsigned(text.size());
  out.Units(text);
}

void PutTexts(BlockWriter& out, const std::vector<Text>& texts) {
  out.Unsigned(texts.size());
  for (const Text& text : texts) PutText(out, text);
}

void PutDate(BlockWriter& out, const std::optional<Date>& date) {
  out.Byte(date ? 1 : 0);
  if (date) out.Fixed64(BitsOf(date->serial));
}

void PutSettings(BlockWriter& out, const scan::Settings& s) {
  PutTexts(out, s.filter);
  PutTexts(out, s.exclude_directories);
  out.Signed(s.max_depth);
  out.Fixed64(BitsOf(s.min_size));
  out.Fixed64(BitsOf(s.max_size));
  PutDate(out, s.modified_after);
  PutDate(out, s.modified_before);
  // GetSettings takes these bits apart by position, so they must keep their places.
  out.Byte((s.include_hidden ? 1 : 0) | (s.sorted ? 2 : 0) | (s.directory_totals ? 4 : 0) | (s.follow_links ? 8 : 0));
  out.Signed(s.kind);
  out.Signed(s.progress_interval_ms);
}

// Compares UTF-16 units and may stop inside a surrogate pair; the reader joins the units again
// before it uses the name.
std::size_t SharedPrefix(std::u16string_view a, std::u16string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

// The names from the root down; none empty.
bool SplitPath(std::u16string_view path, std::vector<std::u16string_view>& names) {
  names.clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find(u'\\', start);
    const std::u16string_view name = path.substr(start, end == path.npos ? path.npos : end - start);
    // An empty path and a leading, trailing or doubled backslash each give an empty name here,
    // which refuses the path.
    if (name.empty() || name.size() > coding::kMostUnits) return false;
    names.push_back(name);
    if (end == path.npos) return true;
    start = end + 1;
  }
}

}  // namespace

Status SnapshotWriter::Begin(const SnapshotHeader& header) {
  if (Status begun = blocks_.Begin(); !begun) return begun;
  PutText(blocks_, header.root);
  PutSettings(blocks_, header.settings);
  return blocks_.Spill();
}

void SnapshotWriter::Record(std::uint8_t kind, std::size_t depth, std::u16string_view name,
                            const SnapshotEntry* entry) {
  const bool has_id = entry && entry->id;
  const bool new_volume = has_id && entry->id->volume != previous_id_.volume;
  blocks_.Byte(kind | (has_id ? coding::kHasId : 0) | (new_volume ? coding::kNewVolume : 0));
  blocks_.Unsigned(depth);
  const std::size_t shared = SharedPrefix(previous_name_, name);
  blocks_.Unsigned(shared);
  // After report2.txt, the name report1.txt shares 6 units and adds 5, 1.txt.
  blocks_.Unsigned(name.size() - shared);
  blocks_.Units(name.substr(shared));
  previous_name_.assign(name);
  ++records_;
  if (!entry) return;
  blocks_.Unsigned(entry->attributes);
  if (!entry->is_directory) blocks_.Unsigned(static_cast<std::uint64_t>(entry->size));
  // Subtracted as unsigned so that distant times wrap instead of overflowing; a time of 90 after
  // 100 is stored as -10.
  blocks_.Signed(static_cast<std::int64_t>(static_cast<std::uint64_t>(entry->modified) -
                                           static_cast<std::uint64_t>(previous_modified_)));
  previous_modified_ = entry->modified;
  if (!has_id) return;
  if (new_volume) blocks_.Unsigned(entry->id->volume);
  blocks_.Signed(static_cast<std::int64_t>(entry->id->file - previous_id_.file));
  previous_id_ = *entry->id;
}

Status SnapshotWriter::Add(const SnapshotEntry& entry) {
  std::vector<std::u16string_view> names;
  const bool marked_directory = (entry.attributes & attribute::kDirectory) != 0;
  // Checked before anything is written, so a refused entry leaves the output and the carried state
  // as they were.
  if (!SplitPath(entry.path, names) || entry.path.size() > coding::kMostUnits || entry.size < 0 ||
      marked_directory != entry.is_directory || (entry.is_directory && entry.size != 0))
    return Failure(failure::kInvalidArgument, entry.path);
  const std::size_t depth = names.size() - 1;
  // With a and b open, a\c\d.txt has depth 2 and one name in common: b is dropped, c gets a path
  // record at depth 1, and the file follows at depth 2.
  std::size_t common = 0;
  while (common < depth && common < directories_.size() && directories_[common] == names[common]) ++common;
  directories_.resize(common);
  for (std::size_t level = common; level < depth; ++level) {
    Record(coding::kPathDirectory, level, names[level], nullptr);
    directories_.emplace_back(names[level]);
  }
  Record(entry.is_directory ? coding::kDirectoryEntry : coding::kFileEntry, depth, names[depth], &entry);
  // Left open so that the entries it holds need no path record for it.
  if (entry.is_directory) directories_.emplace_back(names[depth]);
  ++entries_;
  return blocks_.Spill();
}

Status SnapshotWriter::End() {
  blocks_.Byte(coding::kEnd);
  blocks_.Unsigned(static_cast<std::uint64_t>(entries_));
  blocks_.Unsigned(static_cast<std::uint64_t>(records_));
  return blocks_.End();
}

}  // namespace pallwick::changes

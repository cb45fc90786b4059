#pragma once
// What a snapshot holds: the root and settings a walk repeats itself with, and each entry the walk
// reported, below the root, in the walk's Sorted order. The byte format is in docs/design.md ("What
// changed since last time"); snapshot_writer.h and snapshot_reader.h are its two ends.

#include <cstdint>
#include <cstddef>
#include <optional>

#include "component/base/outcome.h"
#include "component/ports/directory_reader.h"
#include "scan/scan_walk.h"

namespace pallwick::changes {

inline constexpr std::uint32_t kSnapshotVersion = 1;

struct SnapshotHeader {
  Text root;  // as the client wrote it
  scan::Settings settings;
};

// Last-write times in 100 ns units since 1601-01-01, the platform's file time.
using Ticks = std::int64_t;

struct SnapshotEntry {
  Text path;  // below the root: the names from the root down, joined by "\"
  bool is_directory = false;
  std::int64_t size = 0;  // 0 for a directory
  Ticks modified = 0;
  std::uint32_t attributes = 0;
  std::optional<FileIdentity> id;  // absent where the file system gives none
};

// Why a file was refused as a snapshot. Each is the same failure to a client (snapshot_reader.h); the
// kind is kept for the reader's own callers and its tests.
enum class Defect { kForeign, kNewerVersion, kTruncated, kDamaged };

// Where the byte format reads from: a file opened for reading, or a test's bytes.
class InputFile {
 public:
  // Up to `most` bytes into `into`; 0 only at the end of the file.
  virtual Outcome<std::size_t> Read(char* into, std::size_t most) = 0;

 protected:
  ~InputFile() = default;
};

// The automation date a walk reports, in ticks; rounding is the same for the same date, so a tree read
// twice gives equal ticks.
Ticks TicksOf(Date date);
Date DateOf(Ticks ticks);

}  // namespace pallwick::changes

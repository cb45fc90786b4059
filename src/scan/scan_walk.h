#pragma once
// The Scan object's walk: a tree streamed one entry at a time, each with the facts its directory's
// read gave, pruned and filtered while it walks. It holds the current path, the read-ahead window and
// the entry in hand, never the entries already reported. Everything a client observes (entries,
// Progress, Failure) happens on the calling thread; only directory reads may run on workers.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "component/base/outcome.h"
#include "component/base/value.h"
#include "component/ports/directory_reader.h"
#include "component/ports/worker_threads.h"
#include "scan/csv_text.h"

namespace pallwick::scan {

namespace kind {
inline constexpr std::int32_t kFiles = 1;
inline constexpr std::int32_t kDirectories = 2;
inline constexpr std::int32_t kBoth = 3;
}  // namespace kind

// What one walk does; a call copies the object's settings into one of these when it starts.
struct Settings {
  std::vector<Text> filter{u"*"};         // an entry is reported when its long name matches one; none: every name
  std::vector<Text> exclude_directories;  // directories neither reported nor entered
  std::int32_t max_depth = -1;            // -1 no limit; 0 the root's own entries only
  double min_size = -1;                   // inclusive bounds on a file's size; -1 no bound
  double max_size = -1;
  std::optional<Date> modified_after;     // files not modified strictly after are not reported
  std::optional<Date> modified_before;    // files not modified strictly before are not reported
  bool include_hidden = false;            // hidden and system entries reported and entered
  std::int32_t kind = kind::kFiles;
  bool sorted = false;                    // each directory's entries in the platform's name order
  bool directory_totals = false;          // a directory after its contents, with its subtree's totals
  bool follow_links = false;              // enter directories that are reparse points
  std::int32_t progress_interval_ms = 500;  // 0: no Progress
};

// Each setting's check, made when a client assigns it: a clear failure (5), the old value kept.
namespace check {
// Patterns separated by ';': `*` any run, `?` exactly one; no separator, colon or control character.
Outcome<std::vector<Text>> Patterns(const Text& patterns);
Status MaxDepth(std::int32_t depth);
Status SizeBound(double bound);
Status Kind(std::int32_t kind);
Status ProgressInterval(std::int32_t milliseconds);
}  // namespace check

struct Totals {
  std::uint64_t files = 0;        // files below the directory that pass the filters
  double bytes = 0;               // their sizes
  std::uint64_t directories = 0;  // directories entered below it, not counting itself
};

struct Entry {
  Text path;    // the full path, as the root was written plus the names below it
  Text name;
  Text parent;  // the path of the directory that holds it
  bool is_directory = false;
  std::int64_t size = 0;  // 0 for a directory
  Date modified;          // local time
  std::uint32_t attributes = 0;
  std::int32_t depth = 0;         // 0 for the root's own entries
  std::optional<Totals> totals;   // directories, with directory_totals
};

struct Failure {
  Text path;  // the full path that could not be read
  ErrorRecord error;
};

struct Progress {
  std::uint64_t directories = 0;
  std::uint64_t files = 0;
  double bytes = 0;
  Text current_directory;
};

// Client code: called on the calling thread, from inside Walk::Next; either may call Walk::Cancel.
class Events {
 public:
  virtual void OnProgress(const Progress& progress) = 0;
  virtual void OnFailure(const Failure& failure) = 0;

 protected:
  ~Events() = default;
};

// Milliseconds from any fixed start, for the Progress interval.
class Clock {
 public:
  virtual std::uint64_t NowMs() = 0;

 protected:
  ~Clock() = default;
};

// What a walk found, up to where it is.
struct Summary {
  std::uint64_t files_found = 0;        // files reported
  double bytes_found = 0;               // their sizes
  std::uint64_t directories_found = 0;  // directories entered below the root, reported or not
  bool cancelled = false;
  bool finished = false;                // reached its end, not cancelled
  // What ended the walk before its end, besides a cancel: the root unreadable, or out of memory.
  std::optional<ErrorRecord> stopped_by;
};

// Files a walk passes over as though they were not there, neither counted nor reported: an export's
// own file in the tree it walks.
class OwnFiles {
 public:
  // Whether the file `name`, listed in the directory whose entries are joined to `prefix`, is one.
  virtual bool Holds(std::u16string_view prefix, std::u16string_view name) = 0;

 protected:
  ~OwnFiles() = default;
};

class Walk {
 public:
  // `workers` may be null: every read is then the walk's own.
  Walk(DirectoryReader& reader, WorkerThreads* workers, Clock& clock, Settings settings, Text root,
       Events& events);
  ~Walk();
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  // The next entry to report; nothing once the walk has ended or been cancelled. An unreadable
  // directory is raised through OnFailure and the walk goes on; out of memory is such a failure (7)
  // and ends the walk.
  std::optional<Entry> Next();
  // Ends the walk at the next entry it would report; callable from the handlers and between Nexts.
  void Cancel();
  // Files to pass over, told before the first Next; `files` outlives the walk's Nexts.
  void PassOver(OwnFiles& files);
  const Summary& Found() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The CSV export: the same walk written as RFC 4180 rows into a UTF-8 file with a byte-order mark.
// Header `Path,Name,Kind,Size,Modified,Attributes,Depth`, plus `TotalFiles,TotalDirectories,TotalBytes`
// with directory totals; `Modified` is `yyyy-mm-dd hh:mm:ss`. The file being written, and the one it
// replaces, are never rows of their own export.
class OutputFile : public OwnFiles {
 public:
  virtual Status Write(std::string_view bytes) = 0;
  // Puts the complete file in the place of the destination; without it, nothing is left behind.
  virtual Status Commit() = 0;

 protected:
  ~OutputFile() = default;
};

// The rows written, or the failure that left the destination as it was: the root unreadable, the
// walk cancelled, a write or the commit failing. Failures below the root are raised and recorded
// and the export completes.
// Path and Name are written as `form` says.
Outcome<std::int64_t> WriteCsv(Walk& walk, bool directory_totals, TextFields form, OutputFile& file);

}  // namespace pallwick::scan

#pragma once
// The file-system services every operation goes through, over a stateless reader. There is ONE
// enumeration in progress: ListFirst abandons whatever enumeration was under way and ListNext
// continues the latest ListFirst, whoever made it. Callers that come back to a listing after a descent
// keep the listing their own ListFirst read and Resume it, so a directory is read from disk once,
// however often it is revisited.
//
// Besides the enumeration, this class refuses texts with an embedded NUL, answers the queries about
// the entry just listed from the listing itself when the reader recorded its facts, and deletes by
// pattern only what the pattern names.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "component/ports/directory_reader.h"
#include "component/files/kept_files.h"
#include "component/files/read_ahead.h"
#include "component/ports/worker_threads.h"

namespace pallwick {

// How far callers have moved the enumeration: what the listing operations cost in calls.
struct EnumerationTally {
  std::size_t starts = 0;         // ListFirst calls
  std::size_t steps = 0;          // ListNext calls
  std::size_t resumed_steps = 0;  // the ListFirst and ListNext calls each Resume stood in for
};

class FileSystem {
 public:
  // With `workers`, walks may have listings read ahead on them (read_ahead.h); without, never.
  explicit FileSystem(DirectoryReader& reader, WorkerThreads* workers = nullptr,
                      ReadAhead::Limits limits = {})
      : reader_(reader), workers_(workers), read_ahead_limits_(limits) {}
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;

  // Starts THE enumeration: the bare name of the first match of `pattern`, or "" when nothing matches.
  // The mask is the reader's (directory_reader.h).
  Outcome<Text> ListFirst(const Text& pattern, std::uint16_t mask);
  // The next name of the enumeration in progress, or "" once it is exhausted.
  Outcome<Text> ListNext();

  // The listing of the enumeration in progress (null when none is), to Resume later.
  std::shared_ptr<const Listing> CurrentListing() const { return current_; }
  // Keeps files for `filter` when it is made of stars and literal characters (star_filter.h), and
  // answers whether it does: every listing of files and sub-directories read from then on also keeps
  // its ordinary files that the filter matches, and a ListFirst of ordinary files for one of those
  // directories with the filter as its name part takes them, once, instead of reading the directory
  // again. Any other filter changes nothing: the platform alone answers it.
  bool KeepFiles(const Text& filter);
  // Ends the keeping and frees whatever is left.
  void StopKeepingFiles() { kept_.reset(); }

  // From now on the directory listings a walk asks for may come from reads made ahead of it, until
  // StopReadingAhead. Only while nothing but the walk itself acts on the file system: no client code
  // may run meanwhile (an event stops it). The walk goes down as `descent` says.
  void StartReadingAhead(WalkDescent descent = {});
  // Reads ahead of these ListFirst calls, in this order, instead of a walk's.
  void PlanReads(const std::vector<Text>& patterns, std::uint16_t mask);
  // Waits for the reads in flight and frees whatever was read ahead; later listings read afresh.
  void StopReadingAhead() { read_ahead_.reset(); }
  bool ReadingAhead() const { return read_ahead_ != nullptr; }

  // Makes `listing` the enumeration in progress again, standing on its entry `position` (1-based), as
  // if it had been started afresh and stepped forward; answers that entry's name ("" past the end).
  Text Resume(std::shared_ptr<const Listing> listing, std::size_t position);

  Outcome<std::uint32_t> QueryAttributes(const Text& path);
  Outcome<std::int64_t> QueryLength(const Text& path);  // 0 for a directory
  Outcome<Date> QueryModified(const Text& path);        // local time
  Status MakeDirectory(const Text& path);               // one level
  // Deletes the ordinary files whose own name matches the pattern's name part. The platform's
  // listing also matches generated short names ("*.log" lists "a.logx" by its "A~1.LOG"); those files
  // are left alone.
  Status DeleteMatching(const Text& pattern);
  Status CopyOne(const Text& source, const Text& destination);

  const EnumerationTally& Tally() const { return tally_; }
  void ClearTally() { tally_ = {}; }

 private:
  // Stands on `position` of `listing` without counting it as a caller's re-positioning.
  Text StandOn(std::shared_ptr<const Listing> listing, std::size_t position);
  // A fresh listing: one read ahead if the stage has it, the reader's otherwise.
  Outcome<Listing> Read(const Text& pattern, std::uint16_t mask, ShortNames short_names);
  // The facts of the entry just listed, when `path` names it.
  const EntryFacts* FactsOfCurrentEntry(const Text& path) const;

  DirectoryReader& reader_;
  WorkerThreads* const workers_;
  const ReadAhead::Limits read_ahead_limits_;
  std::unique_ptr<ReadAhead> read_ahead_;  // only while reading ahead
  std::shared_ptr<const Listing> current_;
  std::size_t returned_ = 0;  // entries of current_ handed out so far
  std::optional<KeptFiles> kept_;  // only while keeping
  EnumerationTally tally_;
};

}  // namespace pallwick

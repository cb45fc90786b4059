#include "listing/recursive_file_listing.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "listing/list_additions.h"
#include "listing/list_emptying.h"
#include "component/files/read_ahead_scope.h"
#include "listing/walker.h"

namespace pallwick {

namespace {

// The listing of the files of one SubDirList entry after another.
class FilePasses {
 public:
  FilePasses(Tricks& tricks, const Value& filter) : tricks_(tricks), filter_(filter) {}

  // The patterns the passes up to `count` will list, as SubDirList stands now.
  std::vector<Text> Patterns(std::int32_t count) {
    std::vector<Text> patterns;
    for (std::int32_t position = 1; position <= count; ++position)
      if (Outcome<Text> pattern = PatternOf(tricks_.SubDirList()->Item(position))) patterns.push_back(std::move(pattern).value());
    return patterns;
  }

  void List(std::int32_t position) {
    FileSystem& files = tricks_.Files();
    // Read once a pass: the entries keep the directory the pass started with, even if an event
    // handler's own recursive listing rebuilds SubDirList meanwhile.
    const Outcome<Value> directory = tricks_.SubDirList()->Item(position);
    if (Outcome<Text> pattern = PatternOf(directory)) {
      pattern_ = std::move(pattern).value();
    } else {
      tricks_.Record(pattern.error());
      // Until the switch the pattern keeps its value from the pass before.
      if (skipping_) return;
    }
    Outcome<Text> first = files.ListFirst(pattern_, mask::kFiles);
    if (!first) {
      tricks_.Record(first.error());
      return;
    }
    Text name = std::move(first).value();
    if (name.empty()) return;
    if (!Append(directory, name) && skipping_) return;
    for (;;) {
      Outcome<Text> next = files.ListNext();
      // The switch: from the second fetch of the first directory that yields a name on, any failure
      // costs the rest of its directory.
      skipping_ = true;
      if (!next) {
        // Going on would add the first name a second time.
        tricks_.Record(next.error());
        return;
      }
      name = std::move(next).value();
      if (name.empty() || !Append(directory, name)) return;
    }
  }

 private:
  Outcome<Text> PatternOf(const Outcome<Value>& directory) {
    if (!directory) return directory.error();
    return Join(directory.value(), u"\\", filter_);
  }

  bool Append(const Outcome<Value>& directory, const Text& name) {
    if (!directory) {
      tricks_.Record(directory.error());
      return false;
    }
    return AppendFileEntry(tricks_, directory.value(), name);
  }

  Tricks& tricks_;
  const Value& filter_;
  Text pattern_;
  bool skipping_ = false;
};

// Kept files: the walk's own reads of the tree also keep each directory's files that the filter
// matches, for the file passes, so that each directory is read once. Only for a filter that can be
// matched in-process (star_filter.h), and only as long as the call has raised no ErrorEvent: a sink
// runs inside one and may change the tree or list elsewhere, and from then on the passes read the
// directories afresh.
class KeepingFiles {
 public:
  KeepingFiles(Tricks& tricks, const Value& filter, std::uint64_t events_at_start)
      : tricks_(tricks),
        keeping_(filter.AsText() && tricks.Files().KeepFiles(*filter.AsText())),
        events_at_start_(events_at_start) {}
  ~KeepingFiles() { Stop(); }
  KeepingFiles(const KeepingFiles&) = delete;
  KeepingFiles& operator=(const KeepingFiles&) = delete;

  bool Keeping() const { return keeping_; }

  void StopOnceAnEventWasRaised() {
    if (tricks_.ErrorEventsRaised() != events_at_start_) Stop();
  }

 private:
  void Stop() {
    if (std::exchange(keeping_, false)) tricks_.Files().StopKeepingFiles();
  }

  Tricks& tricks_;
  bool keeping_;
  const std::uint64_t events_at_start_;
};

}  // namespace

void FileScanRecursive(Tricks& tricks, Value& directory, const Value& filter) {
  const std::uint64_t events_at_start = tricks.ErrorEventsRaised();
  tricks.CallPrivate([&] { CleanSubDirList(tricks); });
  tricks.NormalisePathArgument(directory);
  const Value filter_at_start = filter;  // as it stood at the start, whatever a handler does to it later
  if (Status added = tricks.SubDirList()->Add(directory, std::nullopt); !added) tricks.Record(added.error());
  KeepingFiles keeping(tricks, filter_at_start, events_at_start);
  ReadAheadScope ahead(tricks.Files(), false);
  tricks.CallPrivate([&] { DirWalk(tricks, directory, list_mode::kSubDirList); });

  // Every directory is collected before any file is listed, so no two enumerations are ever nested.
  Outcome<std::int32_t> count = tricks.SubDirList()->Count();
  if (!count) {
    tricks.Record(count.error());
    return;
  }
  FilePasses passes(tricks, filter_at_start);
  // The file passes read ahead only what the walk's reads do not answer, and only while no client
  // code runs in them: the filter is a text (an object's text form is its code's) and FileList ours.
  if (keeping.Keeping() || !filter_at_start.AsText() || tricks.FileList()->RunsClientCode())
    tricks.Files().StopReadingAhead();
  else
    tricks.Files().PlanReads(passes.Patterns(count.value()), mask::kFiles);
  for (std::int64_t pass = 1; pass <= count.value(); ++pass) {
    keeping.StopOnceAnEventWasRaised();
    passes.List(static_cast<std::int32_t>(pass));
  }
}

void CleanSubDirList(Tricks& tricks) { EmptyInPlace(tricks, &Tricks::SubDirList); }

}  // namespace pallwick

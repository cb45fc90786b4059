#include "scan/scan_walk.h"

#include <algorithm>
#include <new>
#include <utility>

#include "component/base/failures.h"
#include "component/files/read_ahead.h"
#include "scan/name_patterns.h"
#include "scan/scan_descent.h"

namespace pallwick::scan {

namespace {

bool IsDots(const Text& name) { return name == u"." || name == u".."; }

// The reader names the pattern it listed (`C:\Data\Sub\*`); the walk's failure names the directory,
// as its path does.
ErrorRecord NamingDirectory(ErrorRecord error, const Text& pattern, const Text& directory) {
  Text& text = error.description;
  if (text.size() >= pattern.size() && text.compare(text.size() - pattern.size(), pattern.size(), pattern) == 0)
    text.replace(text.size() - pattern.size(), pattern.size(), directory);
  return error;
}

// A directory on the current path: the listing read of it, where the walk stands in it, and what
// was found below it so far.
struct Frame {
  Text path;    // as reported: the root as written, or the parent's prefix and the name
  Text prefix;  // what its entries' names are joined to
  std::int32_t depth = 0;  // of its entries
  bool read = false;
  std::vector<ListedEntry> entries;
  std::size_t next = 0;
  std::optional<ErrorRecord> broken_off;
  Totals totals;
  std::optional<Entry> report_after;     // with directory totals: its own entry, reported once left
  std::optional<FileIdentity> identity;  // read only when a link is checked against the path

  Frame(Text directory, std::int32_t entry_depth)
      : path(std::move(directory)), prefix(PrefixOf(path)), depth(entry_depth) {}
};

void Add(Totals& into, const Totals& more) {
  into.files += more.files;
  into.bytes += more.bytes;
  into.directories += more.directories;
}

}  // namespace

struct Walk::State {
  State(DirectoryReader& reader_, WorkerThreads* workers_, Clock& clock_, Settings settings_, Events& events_,
        Text root_)
      : reader(reader_),
        workers(workers_),
        clock(clock_),
        settings(std::move(settings_)),
        events(events_),
        root(std::move(root_)) {}

  DirectoryReader& reader;
  WorkerThreads* workers;
  Clock& clock;
  const Settings settings;
  Events& events;
  Text root;
  std::vector<Frame> path;  // the root first
  Summary found;
  bool started = false;
  bool ended = false;
  bool cancel_requested = false;
  std::uint64_t last_progress_ms = 0;
  std::unique_ptr<ReadAhead> stage;  // with workers: the listings the walk will enter, read ahead
  OwnFiles* own_files = nullptr;

  std::optional<Entry> Step();
  void Start();
  void End(bool finished);
  void Raise(Text where, ErrorRecord error);
  void ProgressWhenDue();
  void Read(Frame& frame);
  std::optional<Entry> Leave();
  std::optional<Entry> Consider(const ListedEntry& listed);
  std::optional<EntryFacts> FactsOf(const ListedEntry& listed, const Text& path);
  bool FileCounts(const Text& name, const EntryFacts& facts) const;
  bool MayEnter(const Text& directory, const EntryFacts& facts, std::int32_t depth);
  bool OnCurrentPath(const Text& link);
  Entry MakeEntry(const Frame& in, const Text& name, const EntryFacts& facts) const;
  void OutOfMemory();
};

void Walk::State::Start() {
  started = true;
  last_progress_ms = clock.NowMs();
  path.emplace_back(root, 0);
  if (workers)
    stage = std::make_unique<ReadAhead>(reader, *workers, ReadAhead::Limits{}, ShortNames::kLeftOut,
                                        DescentOf(settings, path.back().prefix, reader));
}

void Walk::State::End(bool finished) {
  ended = true;
  found.finished = finished;
  found.cancelled = !finished && cancel_requested;
  path.clear();
  stage.reset();
}

void Walk::State::Raise(Text where, ErrorRecord error) { events.OnFailure(Failure{std::move(where), std::move(error)}); }

void Walk::State::ProgressWhenDue() {
  if (settings.progress_interval_ms <= 0) return;
  const std::uint64_t now = clock.NowMs();
  if (now - last_progress_ms < static_cast<std::uint64_t>(settings.progress_interval_ms)) return;
  last_progress_ms = now;
  events.OnProgress(Progress{found.directories_found, found.files_found, found.bytes_found, path.back().path});
}

// Reads the listing of the frame on top; a failure is raised, and for the root it ends the walk.
void Walk::State::Read(Frame& frame) {
  frame.read = true;
  const std::uint16_t mask = WalkMask(settings);
  const Text pattern = ListingPattern(frame.prefix);
  std::optional<Outcome<Listing>> taken = stage ? stage->Take(pattern, mask) : std::nullopt;
  Outcome<Listing> listing = taken ? std::move(*taken) : reader.ReadListing(pattern, mask, ShortNames::kLeftOut);
  if (stage && !taken) stage->Learn(listing, mask);
  if (!listing) {
    const bool is_root = path.size() == 1;
    ErrorRecord error = NamingDirectory(listing.error(), pattern, frame.path);
    if (is_root) found.stopped_by = error;
    Raise(frame.path, std::move(error));
    if (is_root) End(false);
    return;
  }
  Listing read = std::move(listing).value();
  frame.entries = std::move(read.entries);
  if (read.broken_off) frame.broken_off = NamingDirectory(std::move(*read.broken_off), pattern, frame.path);
  if (settings.sorted)
    std::stable_sort(frame.entries.begin(), frame.entries.end(), [this](const ListedEntry& a, const ListedEntry& b) {
      return reader.CompareIgnoringCase(a.name, b.name) < 0;
    });
  if (path.size() > 1) {
    ++found.directories_found;
    ++path[path.size() - 2].totals.directories;
  }
}

// Steps out of the directory on top, whose contents are done; its totals join its parent's.
std::optional<Entry> Walk::State::Leave() {
  Frame done = std::move(path.back());
  path.pop_back();
  if (path.empty()) {
    End(true);
    return std::nullopt;
  }
  Add(path.back().totals, done.totals);
  if (!done.report_after) return std::nullopt;
  done.report_after->totals = done.totals;
  return std::move(done.report_after);
}

// The facts the listing gave; a reader that does not record them is asked, and an entry it cannot
// answer for is raised and passed over.
std::optional<EntryFacts> Walk::State::FactsOf(const ListedEntry& listed, const Text& entry_path) {
  if (listed.facts) return listed.facts;
  Outcome<std::uint32_t> attributes = reader.ReadAttributes(entry_path);
  Outcome<std::int64_t> length = attributes ? reader.ReadLength(entry_path) : attributes.error();
  Outcome<Date> modified = length ? reader.ReadModified(entry_path) : length.error();
  if (!modified) {
    Raise(entry_path, modified.error());
    return std::nullopt;
  }
  const bool directory = (attributes.value() & attribute::kDirectory) != 0;
  return EntryFacts{attributes.value(), directory ? 0 : length.value(), modified.value()};
}

bool Walk::State::FileCounts(const Text& name, const EntryFacts& facts) const {
  const double size = static_cast<double>(facts.length);
  if (settings.min_size >= 0 && size < settings.min_size) return false;
  if (settings.max_size >= 0 && size > settings.max_size) return false;
  if (settings.modified_after && !(facts.modified.serial > settings.modified_after->serial)) return false;
  if (settings.modified_before && !(facts.modified.serial < settings.modified_before->serial)) return false;
  return settings.filter.empty() || MatchesAnyPattern(name, settings.filter, reader);
}

bool Walk::State::MayEnter(const Text& directory, const EntryFacts& facts, std::int32_t depth) {
  if (settings.max_depth >= 0 && depth >= settings.max_depth) return false;
  if ((facts.attributes & attribute::kReparsePoint) == 0) return true;
  return settings.follow_links && !OnCurrentPath(directory);
}

// Whether a link reaches a directory on the current path, which entering would repeat without end.
// Only links can lead back up: each one met is checked against every directory on the path, by what
// the platform says each path reaches. A link or a directory on the path whose identity cannot be
// read is raised, and the link not entered.
bool Walk::State::OnCurrentPath(const Text& link) {
  Outcome<FileIdentity> target = reader.ReadIdentity(link);
  if (!target) {
    Raise(link, target.error());
    return true;
  }
  for (Frame& frame : path) {
    if (!frame.identity) {
      Outcome<FileIdentity> identity = reader.ReadIdentity(frame.path);
      if (!identity) {
        Raise(frame.path, identity.error());
        return true;
      }
      frame.identity = identity.value();
    }
    if (*frame.identity == target.value()) return true;
  }
  return false;
}

Entry Walk::State::MakeEntry(const Frame& in, const Text& name, const EntryFacts& facts) const {
  const bool directory = (facts.attributes & attribute::kDirectory) != 0;
  Entry entry{in.prefix + name, name, in.path, directory, directory ? 0 : facts.length, facts.modified,
              facts.attributes, in.depth, std::nullopt};
  if (directory && settings.directory_totals) entry.totals = Totals{};
  return entry;
}

// One entry of the directory on top: counted, reported, entered, as the settings say.
std::optional<Entry> Walk::State::Consider(const ListedEntry& listed) {
  const Frame& in = path.back();
  std::optional<EntryFacts> facts = FactsOf(listed, in.prefix + listed.name);
  if (!facts) return std::nullopt;
  if ((facts->attributes & attribute::kDirectory) == 0) {
    if (own_files && own_files->Holds(in.prefix, listed.name)) return std::nullopt;
    if (!FileCounts(listed.name, *facts)) return std::nullopt;
    const double size = static_cast<double>(facts->length);
    ++path.back().totals.files;
    path.back().totals.bytes += size;
    if ((settings.kind & kind::kFiles) == 0) return std::nullopt;
    ++found.files_found;
    found.bytes_found += size;
    return MakeEntry(in, listed.name, *facts);
  }
  if (MatchesAnyPattern(listed.name, settings.exclude_directories, reader)) return std::nullopt;
  const bool reported = (settings.kind & kind::kDirectories) != 0 &&
                        (settings.filter.empty() || MatchesAnyPattern(listed.name, settings.filter, reader));
  Entry entry = MakeEntry(in, listed.name, *facts);
  if (!MayEnter(entry.path, *facts, in.depth)) return reported ? std::optional(std::move(entry)) : std::nullopt;
  Frame& below = path.emplace_back(entry.path, in.depth + 1);  // `in` is gone from here on
  if (!reported) return std::nullopt;
  if (!settings.directory_totals) return entry;
  below.report_after = std::move(entry);
  return std::nullopt;
}

std::optional<Entry> Walk::State::Step() {
  if (!started) Start();
  while (!ended) {
    if (cancel_requested) {
      End(false);
      break;
    }
    ProgressWhenDue();
    if (cancel_requested) continue;
    Frame& top = path.back();
    if (!top.read) {
      Read(top);
      continue;
    }
    if (top.next == top.entries.size()) {
      if (top.broken_off) {
        ErrorRecord error = std::move(*top.broken_off);
        top.broken_off.reset();
        Raise(top.path, std::move(error));
        continue;
      }
      if (std::optional<Entry> done = Leave()) return done;
      continue;
    }
    const ListedEntry& listed = top.entries[top.next++];
    if (IsDots(listed.name)) continue;
    if (std::optional<Entry> entry = Consider(listed)) return entry;
  }
  return std::nullopt;
}

// What the walk held is given back first, so that the failure can be made and raised.
void Walk::State::OutOfMemory() {
  Text where = path.empty() ? std::move(root) : std::move(path.back().path);
  std::vector<Frame>().swap(path);
  stage.reset();
  ended = true;
  found.finished = false;
  try {
    found.stopped_by = pallwick::Failure(failure::kOutOfMemory);
    Raise(std::move(where), *found.stopped_by);
  } catch (const std::bad_alloc&) {
    // Nothing more can be told; the walk has ended either way.
  }
}

Walk::Walk(DirectoryReader& reader, WorkerThreads* workers, Clock& clock, Settings settings, Text root,
           Events& events)
    : state_(std::make_unique<State>(reader, workers, clock, std::move(settings), events, std::move(root))) {}

Walk::~Walk() = default;

std::optional<Entry> Walk::Next() {
  if (state_->ended) return std::nullopt;
  try {
    return state_->Step();
  } catch (const std::bad_alloc&) {
    state_->OutOfMemory();
    return std::nullopt;
  }
}

void Walk::Cancel() { state_->cancel_requested = true; }

void Walk::PassOver(OwnFiles& files) { state_->own_files = &files; }

const Summary& Walk::Found() const { return state_->found; }

}  // namespace pallwick::scan

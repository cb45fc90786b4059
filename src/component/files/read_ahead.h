#pragma once
// Directory listings read ahead of a walk on worker threads. The calling thread asks for each listing
// in its walk's order; the stage guesses that order (the sub-directories already seen that the walk
// says it will enter, depth first, or a list of reads it was given) and has workers read the next
// ones, so that a listing is often there when asked for. Workers call only the reader and the walk's
// choice of sub-directories; everything else stays on the calling thread.
//
// It adapts by the pace it achieves (reader_count.h): it starts with one reader and adds one only
// while the listings handed to the walk come faster for it, timed by the workers' clock, and gives one
// back when the walk does as well without; a platform that reads one directory at a time settles at
// one or two, one that reads in parallel at as many as pay, up to a bound. It is bounded: at most
// so many directories, and so many entries, are held ahead of the walk or being read, each read
// within its share of the entries (a larger listing is left to the walk); stopping frees them.
// Memory running out while it plans on the calling thread only ends reading ahead: from then on every
// listing is the caller's to read, and none of its calls throws for it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "component/files/reader_count.h"
#include "component/ports/directory_reader.h"
#include "component/ports/worker_threads.h"

namespace pallwick {

// The recursive listings' rule of descent: of a listing of files and sub-directories, the entries
// whose recorded attributes say exactly 16 or 48. An entry without facts is left to the walk, which
// reads it itself.
std::vector<Text> PlainSubDirectories(const Listing& listing, std::uint16_t mask);

// How a walk goes down: the sub-directories of a listing it will enter, as patterns in its order, and
// the mask it reads them with. `enter` is told the mask the listing was read with; it may run on a
// worker, so it reads nothing but its arguments.
struct WalkDescent {
  std::function<std::vector<Text>(const Listing&, std::uint16_t mask)> enter = PlainSubDirectories;
  std::uint16_t mask = mask::kFilesAndDirectories;
};

class ReadAhead {
 public:
  struct Limits {
    std::size_t readers = 8;        // workers reading at once
    std::size_t directories = 64;   // how far down the plan workers read; four times as many are held at most
    // Entries of the listings read and not yet taken, with a share of `entries / readers` for each read
    // in flight: a listing larger than its share is left to the walk.
    std::size_t entries = 16384;
    // Listings the walk asks for before any worker starts: a walk of a few directories is over
    // sooner than a worker would begin.
    std::size_t alone = 8;
    std::size_t first_readers = 1;  // before the pace has been measured
  };
  // What the stage holds and runs at the moment.
  struct Holding {
    std::size_t directories = 0;  // read or being read, not yet taken
    std::size_t entries = 0;      // as counted against the bound
    std::size_t readers_allowed = 0;
    std::size_t readers_running = 0;  // handed to the workers, not yet finished
  };

  // The walk's reads with the descent's mask ask for short names as `walk_short_names` says; every
  // other read leaves them out.
  ReadAhead(DirectoryReader& reader, WorkerThreads& workers, Limits limits, ShortNames walk_short_names,
            WalkDescent descent = {});
  // Stops: waits for the reads in flight and frees everything read ahead.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The read of `pattern` with `mask` when the stage planned it, waiting for a worker that is reading
  // it; nothing when the caller is to read it itself. The planned reads before it are dropped: the
  // walk has passed them.
  std::optional<Outcome<Listing>> Take(const Text& pattern, std::uint16_t mask);
  // What the caller read itself: the walk goes on with the sub-directories it enters of that listing
  // before anything planned.
  void Learn(const Outcome<Listing>& read, std::uint16_t mask);
  // Replaces the plan with these reads, in this order.
  void Plan(const std::vector<Text>& patterns, std::uint16_t mask);

  Holding Held() const;
  // What the stage's reads with `mask` ask for; a read that asks otherwise is not the stage's.
  ShortNames ShortNamesFor(std::uint16_t mask) const;

 private:
  struct State;
  std::shared_ptr<State> state_;  // shared with the workers, which may start after the stage is gone
};

}  // namespace pallwick

#include "component/files/read_ahead.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <list>
#include <new>
#include <unordered_map>
#include <utility>

#include "component/base/failures.h"

namespace pallwick {

namespace {

struct PlannedRead {
  enum class Phase { Planned, Reading, Read };
  PlannedRead(Text pattern, std::uint16_t mask, Text key)
      : pattern(std::move(pattern)), mask(mask), key(std::move(key)) {}

  Text pattern;
  std::uint16_t mask;
  Text key;  // in by_key
  Phase phase = Phase::Planned;
  std::optional<Outcome<Listing>> read;
  std::exception_ptr thrown;  // instead of `read`, by a read on a worker
  std::size_t entries = 0;  // of `read`
  bool dropped = false;  // out of the plan: a read in flight is thrown away
  std::list<std::shared_ptr<PlannedRead>>::iterator place;
};

using PlannedReads = std::list<std::shared_ptr<PlannedRead>>;

Text KeyOf(const Text& pattern, std::uint16_t mask) {
  Text key(1, static_cast<char16_t>(mask));
  return key += pattern;
}

// What a worker's read that threw gives the walk when it reaches that listing: a shortage of memory
// is the listing's failure; any other exception goes on from the walk's own call, as it would from
// a read the walk made itself.
Outcome<Listing> FailureOf(std::exception_ptr thrown) {
  try {
    std::rethrow_exception(std::move(thrown));
  } catch (const std::bad_alloc&) {
    return Failure(failure::kOutOfMemory);
  }
}

}  // namespace

// The listing's recorded facts answer both of the walk's looks at an entry.
std::vector<Text> PlainSubDirectories(const Listing& listing, std::uint16_t mask) {
  std::vector<Text> patterns;
  if (mask != mask::kFilesAndDirectories) return patterns;
  for (const ListedEntry& entry : listing.entries) {
    if (!entry.facts || entry.name == u"." || entry.name == u"..") continue;
    const std::uint32_t attributes = entry.facts->attributes;
    if (attributes == attribute::kDirectory || attributes == (attribute::kDirectory | attribute::kArchive))
      patterns.push_back(listing.directory + entry.name + u'\\');
  }
  return patterns;
}

struct ReadAhead::State : std::enable_shared_from_this<ReadAhead::State> {
  State(DirectoryReader& reader, WorkerThreads& workers, Limits limits, ShortNames walk_short_names,
        WalkDescent descent)
      : reader(reader),
        workers(workers),
        limits(limits),
        walk_short_names(walk_short_names),
        descent(std::move(descent)),
        monitor(workers.NewMonitor()),
        count(workers.Clock(), ReaderCount::Tuning{.first = limits.first_readers, .most = limits.readers}) {}

  // What the walk will enter of `read`: nothing of a failed read.
  std::vector<Text> Entered(const Outcome<Listing>& read, std::uint16_t mask) const {
    return read ? descent.enter(read.value(), mask) : std::vector<Text>();
  }

  // Everything below runs under the monitor's lock.

  // A throw (of memory) leaves the reads planned so far in the plan and each key of by_key with its read.
  void Insert(PlannedReads::iterator before, const std::vector<Text>& patterns, std::uint16_t mask) {
    for (const Text& pattern : patterns) {
      PlannedReads made;
      made.push_back(std::make_shared<PlannedRead>(pattern, mask, KeyOf(pattern, mask)));
      const std::shared_ptr<PlannedRead>& planned = made.front();
      // A directory reached twice (through a link, say) is read ahead once, at its first place.
      if (!by_key.emplace(planned->key, planned).second) continue;
      planned->place = made.begin();
      plan.splice(before, made);  // throws nothing; `place` goes along
    }
  }

  void Drop(const std::shared_ptr<PlannedRead>& planned) {
    if (planned->phase == PlannedRead::Phase::Read) {
      --ready;
      entries_ready -= planned->entries;
    }
    planned->dropped = true;
    by_key.erase(planned->key);
    plan.erase(planned->place);
  }

  void DropAll() {
    while (!plan.empty()) Drop(plan.front());
  }

  // What one read ahead may list: an equal part of the entries that may be held, one for each of the
  // most readers, so that they can all read at once within the bound.
  std::size_t Share() const { return std::max<std::size_t>(1, limits.entries / std::max<std::size_t>(1, limits.readers)); }

  // The first planned read a worker may start: among the next `directories` reads of the plan, since
  // the sub-directories a read finds go before the reads planned after it, and within the bounds of
  // what may be held, which leave room for reads pushed back that way. The reads in flight count with
  // the whole of their share.
  std::shared_ptr<PlannedRead> NextToRead() const {
    if (stopped || reading + ready >= kHeldPerWindow * limits.directories ||
        entries_ready + reading * Share() + Share() > limits.entries)
      return nullptr;
    std::size_t position = 0;
    for (auto planned = plan.begin(); planned != plan.end() && position < limits.directories; ++planned, ++position)
      if ((*planned)->phase == PlannedRead::Phase::Planned) return *planned;
    return nullptr;
  }
  static constexpr std::size_t kHeldPerWindow = 4;

  // A reader's turn as handed to the pool. A pool may let it go unrun (its worker could not take on
  // the caller's identity): its place among the readers running then comes back as it goes. It takes
  // no lock for that: a pool may let it go inside Run, while the calling thread holds the stage's.
  struct Turn {
    explicit Turn(std::shared_ptr<State> state) : state(std::move(state)) {}
    ~Turn() {
      if (!started) ++state->let_go;
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    void Take() noexcept {
      started = true;
      state->Work();
    }

    const std::shared_ptr<State> state;
    std::atomic<bool> started = false;
  };

  // The readers handed to the pool and not yet done, less the turns it let go.
  std::size_t Running() {
    readers_running -= let_go.exchange(0);
    return readers_running;
  }

  // Only on the calling thread (WorkerThreads::Run): a worker ends its turn and never starts another.
  // False when memory ran out handing a reader over; no worker to be had leaves the walk to read alone.
  [[nodiscard]] bool StartReaders() noexcept {
    if (asked < limits.alone) return true;
    try {
      while (Running() < readers_allowed && NextToRead()) {
        auto turn = std::make_shared<Turn>(shared_from_this());
        ++readers_running;  // under the lock, so before the work can look; a turn let go gives it back
        if (!workers.Run([turn = std::move(turn)] { turn->Take(); })) break;
      }
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  // Memory ran out while the stage planned on the calling thread: it stops reading ahead, and the
  // walk reads the rest itself, as it would without the stage.
  void StopShort() noexcept {
    stopped = true;
    DropAll();
  }

  // On the calling thread: changes the plan and has readers read it, unless reading ahead stopped.
  template <class Change>
  void Replan(Change change) noexcept {
    if (stopped) return;
    try {
      change();
    } catch (const std::bad_alloc&) {
      return StopShort();
    }
    if (!StartReaders()) StopShort();
  }

  // A listing handed to the walk, once readers could have been reading, so that the listings the walk
  // reads alone do not count; `waited` when no reader had it ready.
  void Delivered(bool waited) {
    if (asked <= limits.alone) return;
    count.Delivered(waited);
    readers_allowed = count.Readers();
  }

  // A worker's read, made without the lock: the listing and what the walk will enter of it, or what
  // either threw; nothing of a listing larger than the read's share, which is left to the walk.
  struct Finished {
    std::optional<Outcome<Listing>> read;
    std::vector<Text> entered;
    std::exception_ptr thrown;
  };
  Finished Read(const PlannedRead& planned) const noexcept {
    Finished finished;
    try {
      finished.read = reader.ReadListingWithin(planned.pattern, planned.mask, ShortNamesFor(planned.mask), Share());
      if (finished.read) finished.entered = Entered(*finished.read, planned.mask);
    } catch (...) {
      finished.read.reset();
      finished.thrown = std::current_exception();
    }
    return finished;
  }

  // A read the walk has not passed by yet: held for the walk, and its sub-directories planned next.
  void Settle(PlannedRead& planned, Finished finished) noexcept {
    ++ready;
    planned.entries = finished.read && *finished.read ? finished.read->value().entries.size() : 0;
    entries_ready += planned.entries;
    planned.read = std::move(finished.read);
    planned.thrown = std::move(finished.thrown);
    planned.phase = PlannedRead::Phase::Read;
    try {
      Insert(std::next(planned.place), finished.entered, descent.mask);
    } catch (...) {
      // Out of memory: what is not planned the walk reads itself.
    }
  }

  // A worker's turn: reads planned listings until there is none it may start. Nothing escapes it.
  void Work() noexcept {
    MonitorLock held = monitor->Lock();
    while (Running() <= readers_allowed) {
      std::shared_ptr<PlannedRead> planned = NextToRead();
      if (!planned) break;
      planned->phase = PlannedRead::Phase::Reading;
      ++reading;
      Finished finished = [&] {
        MonitorUnlock alone(held);
        return Read(*planned);
      }();
      --reading;
      if (!planned->dropped) Settle(*planned, std::move(finished));
      monitor->WakeAll();
    }
    --readers_running;  // which nobody waits for
  }

  ShortNames ShortNamesFor(std::uint16_t mask) const {
    return mask == descent.mask ? walk_short_names : ShortNames::kLeftOut;
  }

  DirectoryReader& reader;
  WorkerThreads& workers;
  const Limits limits;
  const ShortNames walk_short_names;
  const WalkDescent descent;
  const std::unique_ptr<Monitor> monitor;
  ReaderCount count;  // on the calling thread
  PlannedReads plan;  // the reads the walk is expected to ask for, in its order
  std::unordered_map<Text, std::shared_ptr<PlannedRead>> by_key;
  std::size_t asked = 0;  // listings the walk has asked for
  std::size_t readers_allowed = count.Readers();
  std::size_t readers_running = 0;  // handed to the pool, not yet finished: see Running
  std::atomic<std::size_t> let_go = 0;  // turns the pool let go unrun, not yet taken from readers_running
  std::size_t reading = 0;
  std::size_t ready = 0;
  std::size_t entries_ready = 0;
  bool stopped = false;
};

ReadAhead::ReadAhead(DirectoryReader& reader, WorkerThreads& workers, Limits limits, ShortNames walk_short_names,
                     WalkDescent descent)
    : state_(std::make_shared<State>(reader, workers, limits, walk_short_names, std::move(descent))) {}

ShortNames ReadAhead::ShortNamesFor(std::uint16_t mask) const { return state_->ShortNamesFor(mask); }

ReadAhead::~ReadAhead() {
  State& state = *state_;
  MonitorLock held = state.monitor->Lock();
  state.stopped = true;
  state.DropAll();
  // A worker that has not started yet finds the stage stopped and never calls the reader.
  while (state.reading > 0) state.monitor->Wait(held);
}

std::optional<Outcome<Listing>> ReadAhead::Take(const Text& pattern, std::uint16_t mask) {
  State& state = *state_;
  MonitorLock held = state.monitor->Lock();
  ++state.asked;
  std::shared_ptr<PlannedRead> planned;
  try {
    auto found = state.by_key.find(KeyOf(pattern, mask));
    if (found == state.by_key.end()) {
      state.Delivered(false);  // the walk's own read, outside the plan
      return std::nullopt;
    }
    planned = found->second;
  } catch (const std::bad_alloc&) {
    state.StopShort();
    return std::nullopt;
  }
  while (state.plan.front() != planned) state.Drop(state.plan.front());
  std::optional<Outcome<Listing>> taken;
  std::exception_ptr thrown;
  bool short_of_memory = false;  // stops reading ahead once the awaited read is in
  const bool waited = planned->phase != PlannedRead::Phase::Read;
  switch (planned->phase) {
    case PlannedRead::Phase::Planned:  // the walk has caught up with the readers: it reads itself
      break;
    case PlannedRead::Phase::Reading:
      short_of_memory = !state.StartReaders();
      while (planned->phase == PlannedRead::Phase::Reading) state.monitor->Wait(held);
      [[fallthrough]];
    case PlannedRead::Phase::Read:
      taken = std::move(planned->read);
      thrown = std::move(planned->thrown);
      break;
  }
  state.Drop(planned);
  state.Delivered(waited);
  if (short_of_memory || !state.StartReaders()) state.StopShort();
  if (thrown) return FailureOf(std::move(thrown));
  return taken;
}

void ReadAhead::Learn(const Outcome<Listing>& read, std::uint16_t mask) {
  State& state = *state_;
  std::vector<Text> entered;
  bool short_of_memory = false;
  try {
    entered = state.Entered(read, mask);
  } catch (const std::bad_alloc&) {
    short_of_memory = true;
  }
  MonitorLock held = state.monitor->Lock();
  if (short_of_memory) return state.StopShort();
  state.Replan([&] { state.Insert(state.plan.begin(), entered, state.descent.mask); });
}

void ReadAhead::Plan(const std::vector<Text>& patterns, std::uint16_t mask) {
  State& state = *state_;
  MonitorLock held = state.monitor->Lock();
  state.Replan([&] {
    state.DropAll();
    state.Insert(state.plan.end(), patterns, mask);
  });
}

ReadAhead::Holding ReadAhead::Held() const {
  State& state = *state_;
  MonitorLock held = state.monitor->Lock();
  return {state.reading + state.ready, state.entries_ready + state.reading * state.Share(), state.readers_allowed,
          state.Running()};
}

}  // namespace pallwick

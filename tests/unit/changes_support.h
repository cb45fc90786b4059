#pragma once
// What the changes suites share: files in memory for the snapshot to be written to and read from, the
// file IDs a test hands out (the in-memory reader has none that survive a rename), a reader that
// refuses chosen listings, and a tree in the in-memory reader to snapshot and compare.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "changes/changes_walk.h"
#include "component/base/failures.h"
#include "component/ports/forwarding_reader.h"
#include "scan_support.h"

namespace pallwick::testing {

// An output file whose bytes stay in memory; Commit is what puts them in `committed`.
class MemoryOutput final : public scan::OutputFile {
 public:
  Status Write(std::string_view bytes) override {
    if (writes_left && (*writes_left)-- == 0) return Failure(failure::kDiskFull);
    written += bytes;
    return Succeeded();
  }
  Status Commit() override {
    committed = written;
    ++commits;
    return Succeeded();
  }
  bool Holds(std::u16string_view prefix, std::u16string_view name) override { return Text(prefix) + Text(name) == own; }
  Text own;  // the path the file stands for in the tree a walk reads, if it is there
  std::string written;
  std::optional<std::string> committed;
  int commits = 0;
  std::optional<int> writes_left;  // when set, the writes after that many fail (61)
};

// Bytes read back a few at a time, as a file may give them.
class BytesInput final : public changes::InputFile {
 public:
  explicit BytesInput(std::string bytes, std::size_t step = 7) : bytes_(std::move(bytes)), step_(step) {}
  Outcome<std::size_t> Read(char* into, std::size_t most) override {
    const std::size_t count = std::min({most, step_, bytes_.size() - position_});
    bytes_.copy(into, count, position_);
    position_ += count;
    return count;
  }

 private:
  std::string bytes_;
  std::size_t step_;
  std::size_t position_ = 0;
};

class KeptChanges final : public changes::ChangeSink {
 public:
  Status Add(changes::Change change) override {
    all.push_back(std::move(change));
    return Succeeded();
  }
  std::vector<changes::Change> all;
};

// IDs by full path; a path without one has none.
class HandedIdentities final : public changes::IdentitySource {
 public:
  std::optional<FileIdentity> IdentityOf(const scan::Entry& entry) override {
    ++reads;
    const auto found = ids.find(entry.path);
    if (found == ids.end()) return std::nullopt;
    return found->second;
  }
  std::map<Text, FileIdentity> ids;
  int reads = 0;
};

// Listings of the directories named fail with 70, as a directory without the right to list it does.
class RefusingReader final : public ForwardingReader {
 public:
  using ForwardingReader::ForwardingReader;
  Outcome<Listing> ReadListing(const Text& pattern, std::uint16_t mask, ShortNames short_names) override {
    for (const Text& directory : refused)
      if (pattern.starts_with(directory + u"\\") && pattern.find(u'\\', directory.size() + 1) == Text::npos)
        return Failure(failure::kPermissionDenied, directory);
    return ForwardingReader::ReadListing(pattern, mask, short_names);
  }
  std::optional<Outcome<Listing>> ReadListingWithin(const Text& pattern, std::uint16_t mask, ShortNames short_names,
                                                    std::size_t) override {
    return ReadListing(pattern, mask, short_names);
  }
  std::set<Text> refused;
};

// A tree under C:\t, snapshots of it and comparisons with them.
struct ChangesRig {
  ChangesRig() { memory.RecordFacts(true); }

  changes::WalkPorts Ports() { return {reader, nullptr, clock, events, identities}; }

  // The snapshot's bytes, committed.
  std::string Snapshot(const scan::Settings& settings = Both()) {
    MemoryOutput out;
    Outcome<std::int64_t> written = changes::WriteSnapshot(Ports(), {u"C:\\t", settings}, out);
    if (!written || !out.committed) ADD_FAILURE() << "the snapshot was not written";
    return out.committed.value_or(std::string());
  }

  struct Compared {
    Outcome<changes::ComparisonDone> done;
    std::vector<changes::Change> changes;
    std::optional<std::string> replacement;  // committed
  };
  Compared Compare(const std::string& snapshot, bool replace = false) {
    BytesInput in(snapshot);
    KeptChanges kept;
    MemoryOutput out;
    Outcome<changes::ComparisonDone> done =
        changes::CompareWithSnapshot(Ports(), in, u"C:\\snap.bin", kept, replace ? &out : nullptr);
    return {std::move(done), std::move(kept.all), out.committed};
  }

  static scan::Settings Both() {
    scan::Settings settings;
    settings.kind = scan::kind::kBoth;
    return settings;
  }

  MemoryReader memory;
  RefusingReader reader{memory};
  SteppingClock clock;
  KeptEvents events;
  HandedIdentities identities;
};

}  // namespace pallwick::testing

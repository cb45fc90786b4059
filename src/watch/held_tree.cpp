/*
 * Keeps the entries of a tree in a map sorted by path, so that everything below a path is one
 * unbroken range. Loading fills the map from a snapshot, ranges of it are written out again as
 * snapshots for comparison, and replacing a range brings it up to date afterwards. Lookup, ranges
 * and the test for one path lying within another use the same folding, which must outlive the tree
 * because the map's order keeps a pointer to it.
 */
#include "watch/held_tree.h"

#include <algorithm>

#include "changes/path_order.h"
#include "changes/snapshot_writer.h"
#include "watch/memory_files.h"

namespace pallwick::watch {

bool HeldTree::Order::operator()(const Text& a, const Text& b) const { return changes::ComparePaths(a, b, *folding) < 0; }

// Reads into a separate map and moves it into place at the end, so a snapshot that fails halfway
// leaves the held entries as they were.
Status HeldTree::Load(changes::SnapshotReader& snapshot) {
  Entries loaded(Order{&folding_});
  changes::SnapshotEntry entry;
  for (;;) {
    Outcome<bool> read = snapshot.Next(entry);
    if (!read) return read.error();
    if (!read.value()) break;
    // A snapshot comes in path order, so the end is the right hint and each insertion is cheap. An
    // entry out of order would still land in its place, only more slowly.
    loaded.emplace_hint(loaded.end(), std::move(entry.path),
                        Facts{entry.is_directory, entry.size, entry.modified, entry.attributes, entry.id});
  }
  entries_ = std::move(loaded);
  return Succeeded();
}

// The entries below a path follow it at once in the order, before anything that is not below it.
std::pair<HeldTree::Entries::const_iterator, HeldTree::Entries::const_iterator> HeldTree::Within(const Text& path) const {
  if (path.empty()) return {entries_.begin(), entries_.end()};
  // The path itself need not be held: lower_bound then gives the first entry after it, and the
  // range is empty unless that entry lies below the path.
  auto first = entries_.lower_bound(path);
  auto last = first;
  while (last != entries_.end() && changes::IsWithin(last->first, path, folding_)) ++last;
  return {first, last};
}

bool HeldTree::Covered(const Text& path, const std::vector<Text>& by) const {
  return std::any_of(by.begin(), by.end(),
                     [&](const Text& above) { return above.empty() || changes::IsWithin(path, above, folding_); });
}

Outcome<std::string> HeldTree::AsSnapshot(const changes::SnapshotHeader& header, const std::vector<Text>& paths) const {
  // Paths nested in others would tell their entries twice: each range is taken once, in order. In the
  // order, what lies below a path follows it at once.
  std::vector<Text> sorted = paths;
  std::sort(sorted.begin(), sorted.end(), entries_.key_comp());
  std::vector<Text> tops;
  // Looking at the last top is enough, because the sorting puts nested paths straight after the
  // one that holds them: "a", "a\b" and "c" leave "a" and "c".
  for (Text& path : sorted)
    if (tops.empty() || !Covered(path, {tops.back()})) tops.push_back(std::move(path));
  BytesOutput out;
  changes::SnapshotWriter writer(out);
  if (Status begun = writer.Begin(header); !begun) return begun.error();
  for (const Text& top : tops) {
    for (auto [it, last] = Within(top); it != last; ++it) {
      const Facts& facts = it->second;
      if (Status added = writer.Add({it->first, facts.is_directory, facts.size, facts.modified, facts.attributes, facts.id});
          !added)
        return added.error();
    }
  }
  if (Status ended = writer.End(); !ended) return ended.error();
  // Without the commit TakeCommitted would return an empty string.
  if (Status committed = out.Commit(); !committed) return committed.error();
  return out.TakeCommitted();
}

void HeldTree::Replace(const std::vector<Text>& paths, const std::vector<Text>& kept,
                       const std::vector<changes::SnapshotEntry>& now) {
  // Everything not kept is erased before the new entries go in, so a path missing from `now` ends
  // up removed. It also lets an entry take a new spelling, since assigning to an equal key would
  // keep the old one.
  for (const Text& path : paths) {
    auto [first, last] = Within(path);
    for (auto it = first; it != last;) {
      if (Covered(it->first, kept)) {
        ++it;
      } else {
        it = entries_.erase(it);
      }
    }
  }
  for (const changes::SnapshotEntry& entry : now) {
    // A walk can report entries below a directory and then fail there. Those are skipped, so that
    // the old state of a kept path is not mixed with part of the new.
    if (Covered(entry.path, kept)) continue;
    entries_.insert_or_assign(entry.path, Facts{entry.is_directory, entry.size, entry.modified, entry.attributes, entry.id});
  }
}

// False for a path that is not held as well as for a file. The root is not an entry, so callers
// test for the empty path themselves.
bool HeldTree::HoldsDirectory(const Text& path) const {
  const auto found = entries_.find(path);
  return found != entries_.end() && found->second.is_directory;
}

}  // namespace pallwick::watch

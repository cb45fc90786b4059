/*
 * Keeps a table of waiting paths, each with the facts last seen, a due time and a group number.
 * Touching a path records its facts and restarts its wait, and a rename merges the groups of its
 * two names. Asking what is due removes nothing: the caller reads the facts again and then forgets
 * the path, touches it or lets it wait again.
 */
#include "watch/settling.h"

#include <algorithm>

#include "changes/path_order.h"

namespace pallwick::watch {

Seen SeenAt(DirectoryReader& reader, const Text& path) {
  Outcome<std::uint32_t> attributes = reader.ReadAttributes(path);
  if (!attributes) return {};
  Outcome<std::int64_t> size = reader.ReadLength(path);
  Outcome<Date> modified = reader.ReadModified(path);
  // A file that vanishes between the reads thus looks the same as one that was not there at all.
  if (!size || !modified) return {};
  return Seen{true, attributes.value(), size.value(), changes::TicksOf(modified.value())};
}

void Settling::Touched(const Text& path, const Seen& seen, std::uint64_t now) {
  auto [at, made] = pending_.try_emplace(path);
  // A new path starts in a group of its own, numbered by its first touch. Later touches keep both
  // numbers, so a path stays with the names it was renamed with.
  if (made) at->second.order = at->second.group = ++touches_;
  at->second.seen = seen;
  at->second.due = now + settle_ms_;
}

void Settling::Renamed(const Text& from, const Text& to, const Seen& seen_from, const Seen& seen_to,
                       std::uint64_t now) {
  Touched(from, seen_from, now);
  Touched(to, seen_to, now);
  // The groups are read after both touches, which ensure that both names are in the table. For a
  // to b and then b to c, the groups 1 and 2 become 1, and c's 3 becomes 1 as well.
  const std::uint64_t joined = pending_[from].group, other = pending_[to].group;
  // The whole table is searched because the new name may already have partners from earlier
  // renames, and they must come along.
  for (auto& [path, pending] : pending_)
    if (pending.group == other) pending.group = joined;
}

void Settling::Found(const Text& path, const Seen& seen, std::uint64_t now) {
  // The due time is left alone here; otherwise rescans more frequent than the settle time would
  // put the path off forever.
  if (const auto at = pending_.find(path); at != pending_.end() && at->second.seen == seen) return;
  Touched(path, seen, now);
}

void Settling::Again(const Text& path, std::uint64_t now) {
  if (const auto at = pending_.find(path); at != pending_.end()) at->second.due = now + settle_ms_;
}

std::vector<Settling::Due> Settling::DueAt(std::uint64_t now) const {
  std::unordered_map<std::uint64_t, std::uint64_t> group_due;  // the latest due time of each group's names
  for (const auto& [path, pending] : pending_) {
    std::uint64_t& latest = group_due[pending.group];
    latest = std::max(latest, pending.due);
  }
  std::vector<std::pair<const Text*, const Pending*>> due;
  // A group is held back until its latest name is due: with names due at 1000 and 1600, neither is
  // returned at 1200 and both are at 1600.
  for (const auto& [path, pending] : pending_)
    if (group_due[pending.group] <= now) due.emplace_back(&path, &pending);
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
    return a.second->due != b.second->due ? a.second->due < b.second->due : a.second->order < b.second->order;
  });
  std::vector<Due> paths;
  paths.reserve(due.size());
  for (const auto& [path, pending] : due) paths.push_back({*path, pending->seen});
  return paths;
}

std::vector<Text> Settling::WaitingWithin(const std::vector<Text>& settled, const DirectoryReader& folding) const {
  std::vector<Text> waiting;
  for (const auto& [path, pending] : pending_)
    if (std::any_of(settled.begin(), settled.end(), [&](const Text& above) {
          // IsWithin also accepts the path itself, so the longer size limits this to what lies
          // strictly below.
          return path.size() > above.size() && changes::IsWithin(path, above, folding);
        }))
      waiting.push_back(path);
  return waiting;
}

std::optional<std::uint64_t> Settling::NextDue() const {
  std::optional<std::uint64_t> next;
  for (const auto& [path, pending] : pending_)
    if (!next || pending.due < *next) next = pending.due;
  return next;
}

}  // namespace pallwick::watch

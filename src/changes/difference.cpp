#include "changes/difference.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "changes/path_order.h"

namespace pallwick::changes {

namespace {

struct IdentityHash {
  std::size_t operator()(const FileIdentity& id) const {
    return std::hash<std::uint64_t>()(id.file ^ (id.volume * 0x9E3779B97F4A7C15ull));
  }
};

bool SameFacts(const SnapshotEntry& a, const SnapshotEntry& b) {
  return a.size == b.size && a.modified == b.modified && a.attributes == b.attributes;
}

// Below a directory renamed in letter case only, the names are still the same.
std::u16string_view NameOf(std::u16string_view path) { return path.substr(path.rfind(u'\\') + 1); }

Text Below(std::u16string_view directory, std::u16string_view path_below) {
  Text joined(directory);
  joined += u'\\';
  joined += path_below;
  return joined;
}

}  // namespace

Difference::Difference(const DirectoryReader& folding, SnapshotReader& before, ChangeSink& changes,
                       SnapshotWriter* replacement)
    : folding_(folding), before_(before), changes_(changes), replacement_(replacement) {}

// The snapshot's entries must come in the walk's order; one that does not is damage the checksums
// missed, or a file written by something else.
Status Difference::LoadBefore() {
  if (before_loaded_ || before_ended_) return Succeeded();
  Outcome<bool> read = before_.Next(next_before_);
  if (!read) return read.error();
  if (!read.value()) {
    before_ended_ = true;
    return Succeeded();
  }
  if (started_ && ComparePaths(last_before_, next_before_.path, folding_) >= 0)
    return SnapshotRefused(before_.file_name());
  started_ = true;
  last_before_ = next_before_.path;
  before_loaded_ = true;
  return Succeeded();
}

bool Difference::Kept(const Text& path) {
  // A failed path whose part of the order lies behind can keep nothing more.
  std::erase_if(unreadable_, [&](const Text& failed) {
    return ComparePaths(failed, path, folding_) < 0 && !IsWithin(path, failed, folding_);
  });
  return std::any_of(unreadable_.begin(), unreadable_.end(),
                     [&](const Text& failed) { return IsWithin(path, failed, folding_); });
}

Status Difference::PassUnmatched() {
  before_loaded_ = false;
  last_passed_before_ = next_before_.path;
  if (!Kept(next_before_.path)) {
    removed_.push_back(std::move(next_before_));
    return Succeeded();
  }
  return replacement_ ? replacement_->Add(next_before_) : Succeeded();
}

Status Difference::PassBefore(const SnapshotEntry* now) {
  for (;;) {
    if (Status loaded = LoadBefore(); !loaded) return loaded;
    if (!before_loaded_ || (now && ComparePaths(next_before_.path, now->path, folding_) >= 0)) return Succeeded();
    if (Status passed = PassUnmatched(); !passed) return passed;
  }
}

Status Difference::Tell(ChangeKind kind, const SnapshotEntry& now, const SnapshotEntry& before) {
  return changes_.Add(Change{kind, now.path, before.path, now.is_directory, now.size, before.size, now.modified,
                             before.modified, now.attributes, before.attributes});
}

Status Difference::Walked(SnapshotEntry now, PendingIdentity* pending) {
  last_now_ = now.path;
  if (Status passed = PassBefore(&now); !passed) return passed;
  const bool matched = before_loaded_ && ComparePaths(next_before_.path, now.path, folding_) == 0 &&
                       next_before_.is_directory == now.is_directory;
  if (matched) {
    before_loaded_ = false;
    last_passed_before_ = next_before_.path;
    const bool renamed = NameOf(next_before_.path) != NameOf(now.path);  // in letter case only
    const bool modified = !renamed && !SameFacts(now, next_before_);
    if (pending) now.id = renamed || modified ? pending->Read() : next_before_.id;
    Status told = Succeeded();
    if (renamed) {
      told = Tell(ChangeKind::kMoved, now, next_before_);
    } else if (modified) {
      told = Tell(ChangeKind::kModified, now, next_before_);
    }
    if (!told) return told;
  } else {
    if (before_loaded_ && ComparePaths(next_before_.path, now.path, folding_) == 0) {
      if (Status passed = PassUnmatched(); !passed) return passed;  // a file that became a directory, or back
    }
    if (pending) now.id = pending->Read();
    added_.push_back(now);
  }
  return replacement_ ? replacement_->Add(now) : Succeeded();
}

void Difference::Unreadable(const Text& path) {
  // What was already compared below it cannot be put back in its place in the replacement.
  const auto below = [&](const Text& compared) {
    return compared.size() > path.size() && IsWithin(compared, path, folding_);
  };
  if (below(last_now_) || below(last_passed_before_)) {
    broken_off_.push_back(path);
    replacement_complete_ = false;
  }
  unreadable_.push_back(path);
}

Status Difference::Finish() {
  if (Status passed = PassBefore(nullptr); !passed) return passed;
  std::erase_if(removed_, [&](const SnapshotEntry& entry) {
    return std::any_of(broken_off_.begin(), broken_off_.end(),
                       [&](const Text& failed) { return IsWithin(entry.path, failed, folding_); });
  });
  return PairAndTell();
}

// Additions come in walk order, so a directory is paired before what it holds: below a moved
// directory, an entry is first looked for under its old path, and only an entry not found there may be
// a move of its own.
Status Difference::PairAndTell() {
  std::unordered_map<Text, std::size_t> removed_at;
  std::unordered_multimap<FileIdentity, std::size_t, IdentityHash> removed_by_id;
  for (std::size_t i = 0; i < removed_.size(); ++i) {
    removed_at.emplace(removed_[i].path, i);
    if (removed_[i].id) removed_by_id.emplace(*removed_[i].id, i);
  }
  std::vector<bool> taken(removed_.size(), false);
  std::unordered_map<Text, Text> moved_from;  // a directory's path now, to where it was

  const auto found_under_old_path = [&](const SnapshotEntry& now) -> std::optional<std::size_t> {
    const std::u16string_view parent = ParentOf(now.path);
    const auto relocated = moved_from.find(Text(parent));
    if (parent.empty() || relocated == moved_from.end()) return std::nullopt;
    const auto at = removed_at.find(Below(relocated->second, std::u16string_view(now.path).substr(parent.size() + 1)));
    if (at == removed_at.end() || taken[at->second] || removed_[at->second].is_directory != now.is_directory)
      return std::nullopt;
    return at->second;
  };
  // A file's ID alone proves nothing: the file system gives a new file the ID of one just deleted.
  const auto moved_by_id = [&](const SnapshotEntry& now) -> std::optional<std::size_t> {
    if (!now.id) return std::nullopt;
    const auto [first, last] = removed_by_id.equal_range(*now.id);
    for (auto it = first; it != last; ++it) {
      const SnapshotEntry& before = removed_[it->second];
      if (taken[it->second] || before.is_directory != now.is_directory) continue;
      if (now.is_directory || (before.size == now.size && before.modified == now.modified)) return it->second;
    }
    return std::nullopt;
  };

  for (const SnapshotEntry& now : added_) {
    std::optional<std::size_t> before = found_under_old_path(now);
    const bool relocated = before.has_value();
    if (!before) before = moved_by_id(now);
    if (!before) {
      if (Status told = Tell(ChangeKind::kAdded, now, now); !told) return told;
      continue;
    }
    taken[*before] = true;
    const SnapshotEntry& was = removed_[*before];
    if (now.is_directory) moved_from.emplace(now.path, was.path);
    Status told = Succeeded();
    if (!relocated) {
      told = Tell(ChangeKind::kMoved, now, was);
    } else if (!SameFacts(now, was)) {
      told = Tell(ChangeKind::kModified, now, was);
    }
    if (!told) return told;
  }
  for (std::size_t i = 0; i < removed_.size(); ++i) {
    if (taken[i]) continue;
    if (Status told = Tell(ChangeKind::kRemoved, removed_[i], removed_[i]); !told) return told;
  }
  return Succeeded();
}

}  // namespace pallwick::changes

#pragma once
// The ports a watcher of a tree stands on besides the reader: the platform's notices of the tree's
// changes, and whether a file can be opened for reading while others read it too.

#include <vector>

#include "component/base/outcome.h"

namespace pallwick {

enum class NoticeKind {
  kTouched,   // something happened at `path`: created, written, renamed from or to, removed
  kOverflow,  // notices were lost: only a rescan tells what changed
  kRootGone,  // the watched directory itself went, or can no longer be watched
};

struct Notice {
  NoticeKind kind = NoticeKind::kTouched;
  Text path;  // below the root: the names from the root down, joined by "\"; empty but for kTouched
  Text renamed_from;  // for the new name of a rename, the old one, when the platform pairs them
};

// Notices as the platform delivers them, possibly from a thread of its own.
class NoticeSource {
 public:
  // What arrived since the last call, oldest first, without waiting.
  virtual std::vector<Notice> Take() = 0;
  // Watches anew, before a rescan: what happened meanwhile the rescan finds. False when the root can
  // no longer be watched.
  virtual bool Renew() = 0;

 protected:
  ~NoticeSource() = default;
};

// Whether the file at a full path can be opened for reading with others still allowed to read: a
// writer that holds it with no sharing makes it wait.
class OpenCheck {
 public:
  virtual bool OpensForReading(const Text& path) = 0;

 protected:
  ~OpenCheck() = default;
};

}  // namespace pallwick

#pragma once
// The port through which a tree action changes a file system. Each change stands on its own and
// happens whole or not at all; what the action reads goes through DirectoryReader. Every member may be
// called on several worker threads at once.

#include <functional>
#include <optional>

#include "component/base/outcome.h"

namespace pallwick {

// How a change ended: what the action does next depends on more than the failure's number.
struct ChangeResult {
  enum class Kind {
    kDone,
    kInUse,        // a sharing or lock violation: another process holds the file, worth another try
    kOtherVolume,  // a rename cannot cross volumes: nothing was touched
    kCancelled,    // the cancel check said stop: nothing was left behind
    kFailed,
  };
  Kind kind = Kind::kDone;
  ErrorRecord error;  // the failure, for each kind but kDone; names the path the caller gave

  bool done() const { return kind == Kind::kDone; }
};

struct FileCopyRequest {
  Text source;
  Text destination;
  bool replaces = false;         // a file is at the destination and is to be replaced
  bool flush = false;            // the data reach the disk before the copy takes the name
  bool clear_read_only = false;  // a read-only destination loses the attribute before it is replaced
};

class TreeWriter {
 public:
  virtual ~TreeWriter() = default;

  // Copies the data, times and attributes of `source` into a temporary file beside the destination
  // and puts it in the destination's place in one step: a failure or a cancel leaves the destination
  // as it was and no temporary file. `cancelled` is asked between parts of the data.
  virtual ChangeResult CopyFile(const FileCopyRequest& request, const std::function<bool()>& cancelled) = 0;
  // Renames a file within its volume, replacing the destination when `replaces`.
  virtual ChangeResult RenameFile(const Text& source, const Text& destination, bool replaces) = 0;
  // Removes an ordinary file, or a link to a file as a link.
  virtual ChangeResult RemoveFile(const Text& path) = 0;
  // Makes one directory level; one that exists already is done.
  virtual ChangeResult MakeDirectory(const Text& path) = 0;
  // Removes an empty directory, or a link to a directory as a link, its target untouched.
  virtual ChangeResult RemoveDirectory(const Text& path) = 0;

  // Where a path leads, for telling whether one tree lies inside another: absolute, `.` and `..`
  // resolved, long names for short ones, links on the way followed, each existing part spelt as the
  // file system spells it; a part that does not exist yet is appended as written.
  virtual Outcome<Text> ResolvedLocation(const Text& path) = 0;
  // The failure that refuses cleaning the folder at `resolved` (a ResolvedLocation) itself: a volume's
  // or a share's root, the user's profile, the Windows folder or a program folder. Nothing when it may
  // be cleaned; what lies below such a folder may be.
  virtual std::optional<ErrorRecord> ProtectedFolder(const Text& resolved) = 0;
};

}  // namespace pallwick

#pragma once
// A tree writer over the in-memory file system, for the actions' unit tests: each change made whole
// on the tree, changes a test names failing (in use, on another volume, any failure), a hook inside
// each copy, every call counted, and where paths lead as the test says. One lock guards the tree for
// the writer and for the reader it hands out, so the changes may run on several threads at once.

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "component/ports/directory_reader.h"
#include "component/ports/tree_writer.h"
#include "support/memory_reader.h"

namespace pallwick {

// A lock made of one flag: the cross builds' runtime has no standard mutex, and the tree's calls are short.
class TreeLock {
 public:
  class Held {
   public:
    explicit Held(TreeLock& lock) : lock_(lock) {
      while (lock_.taken_.test_and_set(std::memory_order_acquire)) {
      }
    }
    ~Held() { lock_.taken_.clear(std::memory_order_release); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

   private:
    TreeLock& lock_;
  };

 private:
  std::atomic_flag taken_ = ATOMIC_FLAG_INIT;
};

class MemoryTreeWriter final : public TreeWriter {
 public:
  enum class Change { kCopy, kRename, kRemoveFile, kMakeDirectory, kRemoveDirectory };

  // `tree` is read through `reader` (the test's, perhaps a recording one around `tree`).
  MemoryTreeWriter(MemoryReader& tree, DirectoryReader& reader);
  ~MemoryTreeWriter() override;

  // The next `times` changes of `change` naming `path` (as source or destination, without regard to
  // case) end as `kind` with the failure `number`, touching nothing; `times` < 0: every one.
  void Inject(Change change, const Text& path, ChangeResult::Kind kind, std::int32_t number = 70, int times = -1);
  // Runs inside each copy, before it asks whether it is cancelled.
  void OnCopy(std::function<void(const FileCopyRequest&)> hook);
  // `path` and what lies below it resolve to `to` (a link or a short name on the way).
  void ResolveAs(const Text& path, const Text& to);
  // The folder at `resolved` (and no other) may not be cleaned; a drive's root never may.
  void Protect(const Text& resolved);

  std::size_t Calls(Change change) const;
  std::vector<FileCopyRequest> Copies() const;
  // The reader to walk with: the test's reader, under the tree's lock.
  DirectoryReader& reader();

  ChangeResult CopyFile(const FileCopyRequest& request, const std::function<bool()>& cancelled) override;
  ChangeResult RenameFile(const Text& source, const Text& destination, bool replaces) override;
  ChangeResult RemoveFile(const Text& path) override;
  ChangeResult MakeDirectory(const Text& path) override;
  ChangeResult RemoveDirectory(const Text& path) override;
  Outcome<Text> ResolvedLocation(const Text& path) override;
  std::optional<ErrorRecord> ProtectedFolder(const Text& resolved) override;

 private:
  class Guarded;
  struct Injected {
    Change change;
    Text path;
    ChangeResult::Kind kind;
    std::int32_t number;
    int times;
  };
  // Under the lock: the injected end of this change, if any.
  std::optional<ChangeResult> Injection(Change change, const Text& a, const Text& b);
  static ChangeResult Of(const Status& status);

  MemoryReader& tree_;
  DirectoryReader& inner_;
  std::unique_ptr<Guarded> guarded_;
  mutable TreeLock lock_;
  std::vector<Injected> injected_;
  std::function<void(const FileCopyRequest&)> on_copy_;
  std::vector<std::pair<Text, Text>> resolved_as_;
  std::set<Text> protected_;
  std::map<Change, std::size_t> calls_;
  std::vector<FileCopyRequest> copies_;
};

}  // namespace pallwick

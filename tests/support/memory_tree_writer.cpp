/*
 * Carries out file changes on an in-memory tree so that tests can script how each change ends. A
 * change takes the tree's lock, is counted and checked against the injected endings, and touches
 * the tree only if none applies. Reads made through the reader handed out pass a wrapper holding
 * the same lock, so a walk and a change on different threads never overlap inside the tree. The
 * lock is not recursive: code that holds it must call the tree directly, not the wrapper or
 * another public method, or it spins forever.
 */
#include "support/memory_tree_writer.h"

#include "component/base/failures.h"
#include "component/names/name_matching.h"

namespace pallwick {

namespace {
bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// Compares the folded text only, without normalising, so "C:\A" equals "c:\a" but not "C:/a".
bool SamePath(const Text& a, const Text& b) { return FoldNameCase(a) == FoldNameCase(b); }

// `path` made absolute on drive C:, its `.` and `..` resolved, one separator between names.
Text Normalised(const Text& path) {
  // For example "d:/a/./b/../c" keeps drive "d:", collects a, drops ".", adds b, removes it at
  // "..", adds c, and gives "d:\a\c".
  Text rest = path;
  Text drive = u"C:";
  if (rest.size() >= 2 && rest[1] == u':') {
    drive = rest.substr(0, 2);
    rest = rest.substr(2);
  }
  std::vector<Text> names;
  std::size_t start = 0;
  // Runs one step past the end so that the last name is taken without needing a separator after
  // it.
  for (std::size_t i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && !IsSeparator(rest[i])) continue;
    Text name = rest.substr(start, i - start);
    start = i + 1;
    // Empty names come from leading, doubled or trailing separators.
    if (name.empty() || name == u".") continue;
    if (name == u"..") {
      // At the root there is nothing to go up from, so ".." is ignored there.
      if (!names.empty()) names.pop_back();
      continue;
    }
    names.push_back(std::move(name));
  }
  // A root keeps its separator ("C:\", three characters) while a longer path ends without one;
  // ProtectedFolder relies on that length.
  Text joined = drive + u'\\';
  for (std::size_t i = 0; i < names.size(); ++i) joined += (i ? u"\\" : u"") + names[i];
  return joined;
}
}  // namespace

// The test's reader with every call under the tree's lock.
class MemoryTreeWriter::Guarded final : public DirectoryReader {
 public:
  Guarded(DirectoryReader& inner, TreeLock& lock) : inner_(inner), lock_(lock) {}
  Outcome<Listing> ReadListing(const Text& pattern, std::uint16_t mask, ShortNames short_names) override {
    TreeLock::Held held(lock_);
    return inner_.ReadListing(pattern, mask, short_names);
  }
  std::optional<Outcome<Listing>> ReadListingWithin(const Text& pattern, std::uint16_t mask, ShortNames short_names,
                                                    std::size_t most_entries) override {
    TreeLock::Held held(lock_);
    return inner_.ReadListingWithin(pattern, mask, short_names, most_entries);
  }
  Outcome<std::uint32_t> ReadAttributes(const Text& path) override {
    TreeLock::Held held(lock_);
    return inner_.ReadAttributes(path);
  }
  Outcome<std::int64_t> ReadLength(const Text& path) override {
    TreeLock::Held held(lock_);
    return inner_.ReadLength(path);
  }
  Outcome<Date> ReadModified(const Text& path) override {
    TreeLock::Held held(lock_);
    return inner_.ReadModified(path);
  }
  Outcome<FileIdentity> ReadIdentity(const Text& path) override {
    TreeLock::Held held(lock_);
    return inner_.ReadIdentity(path);
  }
  Status MakeDirectory(const Text& path) override {
    TreeLock::Held held(lock_);
    return inner_.MakeDirectory(path);
  }
  Status RemoveFile(const Text& path) override {
    TreeLock::Held held(lock_);
    return inner_.RemoveFile(path);
  }
  Status Copy(const Text& source, const Text& destination) override {
    TreeLock::Held held(lock_);
    return inner_.Copy(source, destination);
  }
  // The comparisons work on the two names given and look up no path, so they do not wait for the
  // lock.
  bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) const override {
    return inner_.EqualIgnoringCase(a, b);
  }
  int CompareIgnoringCase(std::u16string_view a, std::u16string_view b) const override {
    return inner_.CompareIgnoringCase(a, b);
  }

 private:
  DirectoryReader& inner_;
  TreeLock& lock_;
};

// The wrapper is built before lock_, which is declared after it, so its constructor may only bind
// the reference and must not take the lock.
MemoryTreeWriter::MemoryTreeWriter(MemoryReader& tree, DirectoryReader& reader)
    : tree_(tree), inner_(reader), guarded_(std::make_unique<Guarded>(reader, lock_)) {}

// Defined here because the unique_ptr needs the complete Guarded type to destroy it.
MemoryTreeWriter::~MemoryTreeWriter() = default;

void MemoryTreeWriter::Inject(Change change, const Text& path, ChangeResult::Kind kind, std::int32_t number,
                              int times) {
  TreeLock::Held held(lock_);
  injected_.push_back({change, path, kind, number, times});
}

void MemoryTreeWriter::OnCopy(std::function<void(const FileCopyRequest&)> hook) {
  TreeLock::Held held(lock_);
  on_copy_ = std::move(hook);
}

void MemoryTreeWriter::ResolveAs(const Text& path, const Text& to) {
  TreeLock::Held held(lock_);
  // Both sides are stored normalised, so ResolvedLocation can compare them with a normalised path.
  resolved_as_.emplace_back(Normalised(path), Normalised(to));
}

void MemoryTreeWriter::Protect(const Text& resolved) {
  TreeLock::Held held(lock_);
  protected_.insert(FoldNameCase(Normalised(resolved)));
}

std::size_t MemoryTreeWriter::Calls(Change change) const {
  TreeLock::Held held(lock_);
  auto found = calls_.find(change);
  return found == calls_.end() ? 0 : found->second;
}

std::vector<FileCopyRequest> MemoryTreeWriter::Copies() const {
  TreeLock::Held held(lock_);
  return copies_;
}

DirectoryReader& MemoryTreeWriter::reader() { return *guarded_; }

// Call it once per change, since it counts the call even when it ends the change. Entries are
// tried in the order injected and the first match wins; with times 2, the first two matching calls
// fail and the third goes on to later entries or the tree.
std::optional<ChangeResult> MemoryTreeWriter::Injection(Change change, const Text& a, const Text& b) {
  ++calls_[change];
  for (Injected& injected : injected_) {
    if (injected.change != change || injected.times == 0) continue;
    if (!SamePath(injected.path, a) && !SamePath(injected.path, b)) continue;
    // A negative count is left alone and so never runs out.
    if (injected.times > 0) --injected.times;
    return ChangeResult{injected.kind, Failure(injected.number, injected.path)};
  }
  return std::nullopt;
}

ChangeResult MemoryTreeWriter::Of(const Status& status) {
  if (status) return ChangeResult{};
  return ChangeResult{ChangeResult::Kind::kFailed, status.error()};
}

ChangeResult MemoryTreeWriter::CopyFile(const FileCopyRequest& request, const std::function<bool()>& cancelled) {
  std::function<void(const FileCopyRequest&)> hook;
  {
    TreeLock::Held held(lock_);
    // Recorded before the injection check, so Copies() also lists copies that were made to fail or
    // were cancelled.
    copies_.push_back(request);
    if (auto injected = Injection(Change::kCopy, request.source, request.destination)) return *injected;
    hook = on_copy_;
  }
  // The hook runs on a local copy with the lock released, so it may itself read or change the
  // tree, or set another hook, without deadlock. The lock is taken again only for the copy itself.
  if (hook) hook(request);
  if (cancelled()) return ChangeResult{ChangeResult::Kind::kCancelled, Failure(18, request.destination)};
  TreeLock::Held held(lock_);
  if (request.clear_read_only) {
    // A destination that does not exist yet gives no attributes, and there is nothing to clear.
    Outcome<std::uint32_t> attributes = tree_.ReadAttributes(request.destination);
    if (attributes) tree_.SetAttributes(request.destination, attributes.value() & ~attribute::kReadOnly);
  }
  return Of(tree_.Copy(request.source, request.destination));
}

ChangeResult MemoryTreeWriter::RenameFile(const Text& source, const Text& destination, bool replaces) {
  TreeLock::Held held(lock_);
  if (auto injected = Injection(Change::kRename, source, destination)) return *injected;
  // The volume is judged by the first two characters: "C:\a" to "c:\b" passes, "C:\a" to "D:\a"
  // does not.
  if (source.size() < 2 || destination.size() < 2 || FoldNameCase(source.substr(0, 2)) != FoldNameCase(destination.substr(0, 2)))
    return ChangeResult{ChangeResult::Kind::kOtherVolume, Failure(17, destination)};
  if (tree_.Exists(destination) && !replaces) return ChangeResult{ChangeResult::Kind::kFailed, Failure(58, destination)};
  // The move is a copy followed by a removal; a failed copy returns first, so the source is kept.
  if (Status copied = tree_.Copy(source, destination); !copied) return Of(copied);
  tree_.Remove(source);
  return ChangeResult{};
}

ChangeResult MemoryTreeWriter::RemoveFile(const Text& path) {
  TreeLock::Held held(lock_);
  if (auto injected = Injection(Change::kRemoveFile, path, path)) return *injected;
  Outcome<std::uint32_t> attributes = tree_.ReadAttributes(path);
  // A link to a file is taken out as an entry of its own. Anything else, a missing path included,
  // goes to the tree's RemoveFile, whose status becomes the result.
  if (attributes && (attributes.value() & attribute::kReparsePoint) && !(attributes.value() & attribute::kDirectory)) {
    tree_.Remove(path);
    return ChangeResult{};
  }
  return Of(tree_.RemoveFile(path));
}

ChangeResult MemoryTreeWriter::MakeDirectory(const Text& path) {
  TreeLock::Held held(lock_);
  if (auto injected = Injection(Change::kMakeDirectory, path, path)) return *injected;
  Outcome<std::uint32_t> attributes = tree_.ReadAttributes(path);
  // A directory that is already there counts as made; a file of that name falls through to the
  // tree.
  if (attributes && (attributes.value() & attribute::kDirectory)) return ChangeResult{};
  return Of(tree_.MakeDirectory(path));
}

ChangeResult MemoryTreeWriter::RemoveDirectory(const Text& path) {
  TreeLock::Held held(lock_);
  if (auto injected = Injection(Change::kRemoveDirectory, path, path)) return *injected;
  Outcome<std::uint32_t> attributes = tree_.ReadAttributes(path);
  if (!attributes) return ChangeResult{ChangeResult::Kind::kFailed, attributes.error()};
  if (!(attributes.value() & attribute::kDirectory))
    return ChangeResult{ChangeResult::Kind::kFailed, Failure(failure::kPathNotFound, path)};
  // A directory link lists its target's entries, so it is removed without the check for emptiness.
  if (!(attributes.value() & attribute::kReparsePoint)) {
    // Hidden and system entries are asked for too, since they also make a directory non-empty. The
    // check must come before Remove, which would take everything below along.
    Outcome<Listing> listing = tree_.ReadListing(path + u"\\*", mask::kFilesAndDirectories | mask::kHiddenAndSystem,
                                                 ShortNames::kLeftOut);
    for (const ListedEntry& entry : listing ? listing.value().entries : std::vector<ListedEntry>())
      if (entry.name != u"." && entry.name != u"..")
        return ChangeResult{ChangeResult::Kind::kFailed, Failure(failure::kPathFileAccessError, path)};
  }
  tree_.Remove(path);
  return ChangeResult{};
}

Outcome<Text> MemoryTreeWriter::ResolvedLocation(const Text& path) {
  TreeLock::Held held(lock_);
  Text resolved = Normalised(path);
  // Rules apply in the order added, each to the result of the one before, so the path is folded
  // anew every time. With "C:\link" leading to "D:\real", "C:\link\x" becomes "D:\real\x"; the
  // separator test keeps "C:\linked" out.
  for (const auto& [from, to] : resolved_as_) {
    const Text folded = FoldNameCase(resolved);
    const Text prefix = FoldNameCase(from);
    if (folded == prefix || (folded.size() > prefix.size() && folded.compare(0, prefix.size(), prefix) == 0 &&
                             folded[prefix.size()] == u'\\'))
      resolved = to + resolved.substr(from.size());
  }
  return resolved;
}

std::optional<ErrorRecord> MemoryTreeWriter::ProtectedFolder(const Text& resolved) {
  TreeLock::Held held(lock_);
  const Text folded = FoldNameCase(Normalised(resolved));
  // Three characters or fewer is a drive's root, as the shortest folder below it, such as "C:\a",
  // has four. Only an exact match is protected, not the folders beneath.
  if (folded.size() <= 3 || protected_.count(folded))
    return ErrorRecord{failure::kInvalidArgument, u"This folder may not be cleaned: " + resolved, u"Pallwick"};
  return std::nullopt;
}

}  // namespace pallwick

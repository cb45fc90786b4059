/*
 * Answers the file-system services from a tree of nodes kept in memory. Apart from Resume, each
 * public service first goes to Intercept, which logs the call and may hand back an injected
 * failure; otherwise the base class runs it and reaches the Read*, Make, Delete and Copy overrides
 * below. Those turn text into nodes through Locate, which starts at a drive or at the current
 * directory and follows the names. Listings also leave their pattern behind, so that later
 * ListNext and Resume calls can be logged under it.
 */
#include "platform/memory/memory_file_system.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#include "component/failures.h"
#include "platform/keyed_collection.h"

namespace pallwick {


// The tree has a nameless root, the drives below it, and the entries below those. `children` owns
// the nodes and `by_name` only points at them, so the two must change together.
struct MemoryFileSystem::Node {
  Text name;
  bool directory = false;
  std::uint32_t attributes = 0;
  std::int64_t length = 0;
  Date modified;
  Node* parent = nullptr;
  std::vector<std::unique_ptr<Node>> children;   // in the order they were added: the listing order
  std::unordered_map<Text, Node*> by_name;       // folded name -> child

  Node* Child(const Text& child_name) const {
    auto found = by_name.find(FoldNameCase(child_name));
    return found == by_name.end() ? nullptr : found->second;
  }
  // Look the name up before adopting: emplace keeps an entry already there, so a second child with
  // the same folded name would be listed but never found by Child.
  Node* Adopt(std::unique_ptr<Node> child) {
    child->parent = this;
    Node* added = child.get();
    by_name.emplace(FoldNameCase(added->name), added);
    children.push_back(std::move(child));
    return added;
  }
  // The index entry goes first, because erasing from `children` destroys the node, its name and
  // everything below it. The child must belong to this node, since erasing end() is undefined.
  void Drop(Node* child) {
    by_name.erase(FoldNameCase(child->name));
    children.erase(std::find_if(children.begin(), children.end(),
                                [child](const std::unique_ptr<Node>& c) { return c.get() == child; }));
  }
  bool IsDriveRoot() const { return parent != nullptr && parent->parent == nullptr; }
};

// Intercept counts `skip` down first and then `times`; a negative `times` is never counted down.
struct MemoryFileSystem::Injection {
  Service service;
  Text folded_path;  // empty: every call
  ErrorRecord failure;
  int times;
  int skip;
};

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool HasDrive(const Text& path) {
  return path.size() >= 2 && path[1] == u':' &&
         ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
}

// Runs one step past the last character so that the final name is closed too. Empty names are
// dropped: C:\a\\b from index 2 gives "a" and "b".
std::vector<Text> SplitNames(const Text& path, std::size_t from) {
  std::vector<Text> names;
  std::size_t start = from;
  for (std::size_t i = from; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      if (i > start) names.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return names;
}

// A pattern split into its directory part (through the last separator, or the drive) and its name.
struct PatternParts {
  Text directory;
  Text name;
};

// "C:\a\*.txt" gives "C:\a\" and "*.txt"; "C:x" has no separator, so it is cut after the colon;
// "C:\a\" has no name left and gets "*".
PatternParts SplitPattern(const Text& pattern) {
  const std::size_t last = pattern.find_last_of(u"\\/");
  std::size_t cut = last == Text::npos ? 0 : last + 1;
  if (cut == 0 && HasDrive(pattern)) cut = 2;
  PatternParts parts{pattern.substr(0, cut), pattern.substr(cut)};
  if (parts.name.empty()) parts.name = u"*";
  return parts;
}

}  // namespace


MemoryFileSystem::MemoryFileSystem() : root_(std::make_unique<Node>()), current_directory_(u"C:\\") {
  root_->directory = true;
  AddDirectory(u"C:\\");
}

MemoryFileSystem::~MemoryFileSystem() = default;

// ---- the tree -------------------------------------------------------------------------------------

// Where a path starts (a drive root, or the current directory) and the names that follow.
MemoryFileSystem::Route MemoryFileSystem::RouteOf(const Text& path) const {
  // An absent drive gives a null start. The names count from the drive root whether or not a
  // separator follows the colon, so C:x and C:\x are the same route.
  if (HasDrive(path)) return {root_->Child(path.substr(0, 2)), SplitNames(path, 2)};
  // Resolve comes back into this method. Only a current directory with a drive takes the return
  // above; without this check any other would recurse without end.
  Node* start = HasDrive(current_directory_) ? Resolve(current_directory_) : nullptr;
  if (!path.empty() && IsSeparator(path[0]))
    while (start && !start->IsDriveRoot()) start = start->parent;
  return {start, SplitNames(path, 0)};
}

// Tells a missing entry from a missing directory. With only C:\a present, C:\a\b gives parent a, a
// null node and leaf "b", while C:\a\b\c gives an empty result because the walk cannot pass b.
// `parent` is also null for a drive root. Read `leaf` only when `node` is null: after ".." it may
// still hold an earlier name.
MemoryFileSystem::Located MemoryFileSystem::Locate(const Text& path) const {
  Route route = RouteOf(path);
  if (path.empty() || !route.start) return {};
  Node* at = route.start;
  Node* parent = at->IsDriveRoot() ? nullptr : at->parent;
  Text leaf;
  for (const Text& name : route.names) {
    if (!at || !at->directory) return {};
    if (name == u".") continue;
    if (name == u"..") {
      // ".." at a drive root stays there, so a path cannot climb into the nameless root.
      if (!at->IsDriveRoot()) at = at->parent;
      parent = at->IsDriveRoot() ? nullptr : at->parent;
      continue;
    }
    parent = at;
    leaf = name;
    at = at->Child(name);
  }
  return {parent, at, std::move(leaf)};
}

MemoryFileSystem::Node* MemoryFileSystem::Resolve(const Text& path) const { return Locate(path).node; }

MemoryFileSystem::Node* MemoryFileSystem::Ensure(const Text& path, bool directory) {
  // The drive has to exist before RouteOf runs, which only finds drives and never makes them.
  if (HasDrive(path) && !root_->Child(path.substr(0, 2))) {
    auto drive = std::make_unique<Node>();
    drive->name = path.substr(0, 2);
    drive->directory = true;
    drive->attributes = attribute::kDirectory;
    root_->Adopt(std::move(drive));
  }
  Route route = RouteOf(path);
  Node* at = route.start;
  if (!at) throw std::invalid_argument("no drive or current directory to build this path on");
  for (std::size_t i = 0; i < route.names.size(); ++i) {
    Node* next = at->Child(route.names[i]);
    // Every missing name before the last becomes a directory; the last follows `directory`. A node
    // that already exists is returned as it is, whatever its kind.
    if (!next) next = at->Adopt(MakeNode(route.names[i], directory || i + 1 < route.names.size()));
    at = next;
  }
  return at;
}

std::unique_ptr<MemoryFileSystem::Node> MemoryFileSystem::MakeNode(const Text& name, bool directory) {
  auto made = std::make_unique<Node>();
  made->name = name;
  made->directory = directory;
  made->attributes = directory ? attribute::kDirectory : attribute::kArchive;
  return made;
}

void MemoryFileSystem::AddDirectory(const Text& path, std::uint32_t attributes) {
  Ensure(path, true)->attributes = attributes;
}

void MemoryFileSystem::AddFile(const Text& path, std::int64_t length, std::uint32_t attributes, Date modified) {
  Node* file = Ensure(path, false);
  file->length = length;
  file->attributes = attributes;
  file->modified = modified;
}

// Only the attribute bits change, not the `directory` flag. Listings go by the bits and path
// walking by the flag, so a directory stripped of kDirectory is listed as a file while paths still
// lead through it.
void MemoryFileSystem::SetAttributes(const Text& path, std::uint32_t attributes) {
  if (Node* node = Resolve(path)) node->attributes = attributes;
}

void MemoryFileSystem::Remove(const Text& path) {
  Node* node = Resolve(path);
  // Uses the node's own parent rather than the one from Locate, which is null for a drive root; a
  // whole drive can therefore be removed.
  if (node && node->parent) node->parent->Drop(node);
}

bool MemoryFileSystem::Exists(const Text& path) const { return Resolve(path) != nullptr; }

std::int64_t MemoryFileSystem::LengthOf(const Text& path) const {
  const Node* node = Resolve(path);
  return node && !node->directory ? node->length : -1;
}

// Kept as text and resolved afresh at each use, so the directory may be added or removed later.
void MemoryFileSystem::SetCurrentDirectory(const Text& path) { current_directory_ = path; }

// ---- injections and the log ----------------------------------------------------------------------

void MemoryFileSystem::InjectFailure(Service service, const Text& path, ErrorRecord failure, int times, int skip) {
  // Matching compares texts, not nodes: a failure injected for "x.txt" does not meet a call made
  // with "C:\x.txt".
  injections_.push_back({service, FoldKeyCase(path), std::move(failure), times, skip});
}

void MemoryFileSystem::ClearFailures() { injections_.clear(); }

std::size_t MemoryFileSystem::CountCalls(Service service) const {
  return static_cast<std::size_t>(
      std::count_if(calls_.begin(), calls_.end(), [service](const Call& call) { return call.service == service; }));
}

void MemoryFileSystem::ClearLog() {
  calls_.clear();
  physical_reads_ = 0;
}

// Logs before looking for failures, so failed calls are counted as well. With skip 1 and times 2,
// the first matching call passes, the second and third fail, and the fourth passes because `times`
// has reached 0. When several injections match, each one still skipping counts the call, but only
// the first that is due fires and uses up one of its times.
std::optional<ErrorRecord> MemoryFileSystem::Intercept(Service service, const Text& argument) {
  calls_.push_back({service, argument});
  const Text folded = FoldKeyCase(argument);
  std::optional<ErrorRecord> due;
  for (Injection& injection : injections_) {
    if (injection.service != service || (!injection.folded_path.empty() && injection.folded_path != folded))
      continue;
    if (injection.skip > 0) {
      --injection.skip;
    } else if (injection.times != 0 && !due) {
      if (injection.times > 0) --injection.times;
      due = injection.failure;
    }
  }
  return due;
}

// ---- the services, logged and open to injected failures --------------------------------------------

Outcome<Text> MemoryFileSystem::ListFirst(const Text& pattern, std::uint16_t mask) {
  // Cleared before anything can fail, so that a ListNext after a failed start is not logged under
  // the previous pattern.
  listing_pattern_.clear();
  if (auto failure = Intercept(Service::ListFirst, pattern)) {
    FileSystem::Resume(nullptr, 0);  // a failed start abandons the enumeration all the same
    return *failure;
  }
  Outcome<Text> first = FileSystem::ListFirst(pattern, mask);
  if (auto listing = CurrentListing()) {
    listing_pattern_ = pattern;
    Remember(listing, pattern);
  }
  return first;
}

Outcome<Text> MemoryFileSystem::ListNext() {
  // An injected failure returns before the base class is reached, so the position in the
  // enumeration does not move.
  if (auto failure = Intercept(Service::ListNext, listing_pattern_)) return *failure;
  return FileSystem::ListNext();
}

// Returns a plain name and has no way to report a failure, so it writes its own log entry instead
// of going through Intercept.
Text MemoryFileSystem::Resume(std::shared_ptr<const Listing> listing, std::size_t position) {
  auto known = listing ? patterns_.find(listing.get()) : patterns_.end();
  // The map is keyed by address, and a new listing may be allocated where a freed one stood.
  // Comparing the locked weak pointer proves that the entry belongs to this very listing.
  const bool remembered = known != patterns_.end() && known->second.listing.lock() == listing;
  listing_pattern_ = remembered ? known->second.pattern : Text();
  const std::string digits = std::to_string(position);
  calls_.push_back({Service::Resume, listing_pattern_ + u"|" + Text(digits.begin(), digits.end())});
  return FileSystem::Resume(std::move(listing), position);
}

// Holds listings weakly, so remembering one does not keep it alive. Expired entries are swept when
// the map reaches twice the count left by the last sweep, taken as at least 16: first at 32
// entries, and at 40 if 20 survived.
void MemoryFileSystem::Remember(const std::shared_ptr<const Listing>& listing, const Text& pattern) {
  if (patterns_.size() >= 2 * patterns_kept_) {
    std::erase_if(patterns_, [](const auto& entry) { return entry.second.listing.expired(); });
    patterns_kept_ = std::max<std::size_t>(patterns_.size(), 16);
  }
  patterns_[listing.get()] = {listing, pattern};
}

Outcome<std::uint32_t> MemoryFileSystem::QueryAttributes(const Text& path) {
  if (auto failure = Intercept(Service::QueryAttributes, path)) return *failure;
  return FileSystem::QueryAttributes(path);
}

Outcome<std::int64_t> MemoryFileSystem::QueryLength(const Text& path) {
  if (auto failure = Intercept(Service::QueryLength, path)) return *failure;
  return FileSystem::QueryLength(path);
}

Outcome<Date> MemoryFileSystem::QueryModified(const Text& path) {
  if (auto failure = Intercept(Service::QueryModified, path)) return *failure;
  return FileSystem::QueryModified(path);
}

Status MemoryFileSystem::MakeDirectory(const Text& path) {
  if (auto failure = Intercept(Service::MakeDirectory, path)) return *failure;
  return FileSystem::MakeDirectory(path);
}

Status MemoryFileSystem::DeleteMatching(const Text& pattern) {
  if (auto failure = Intercept(Service::DeleteMatching, pattern)) return *failure;
  return FileSystem::DeleteMatching(pattern);
}

Status MemoryFileSystem::CopyOne(const Text& source, const Text& destination) {
  // An injection for this service must give both paths joined by "|" to match.
  if (auto failure = Intercept(Service::CopyOne, source + u"|" + destination)) return *failure;
  return FileSystem::CopyOne(source, destination);
}

// ---- what the tree answers -------------------------------------------------------------------------

namespace {
// Hidden and system entries are never listed; directories only when the mask asks for them.
bool Listable(std::uint32_t attributes, std::uint16_t mask) {
  if (attributes & (attribute::kHidden | attribute::kSystem)) return false;
  // The directory attribute and kFilesAndDirectories are the same bit, 16, so the mask can be
  // tested with the attribute.
  return !(attributes & attribute::kDirectory) || (mask & attribute::kDirectory);
}

// Read-only files count as ordinary here, which lets Delete find them and report them instead of
// passing them over.
bool Ordinary(std::uint32_t attributes) {
  return (attributes & (attribute::kHidden | attribute::kSystem | attribute::kDirectory)) == 0;
}
}  // namespace

Outcome<Listing> MemoryFileSystem::ReadListing(const Text& pattern, std::uint16_t mask) {
  // Counted before the directory is looked up, so a read that fails with a missing path counts
  // too.
  ++physical_reads_;
  PatternParts parts = SplitPattern(pattern);
  const Node* directory = parts.directory.empty() ? Resolve(current_directory_) : Resolve(parts.directory);
  if (!directory || !directory->directory) return Failure(failure::kPathNotFound, pattern);
  Listing listing{std::move(parts.directory), {}};
  if ((mask & attribute::kDirectory) && !directory->IsDriveRoot())
    for (const Text dots : {u".", u".."})
      if (MatchesWildcard(dots, parts.name)) listing.entries.push_back({dots, std::nullopt});
  // Entries carry no facts, so later queries go to the tree and see changes made after the
  // listing.
  for (const auto& child : directory->children)
    if (Listable(child->attributes, mask) && MatchesWildcard(child->name, parts.name))
      listing.entries.push_back({child->name, std::nullopt});
  return listing;
}

// On a drive that exists, a missing C:\a is a missing file, but C:\a\b below it is a missing path.
// An empty path also counts as a missing path.
Outcome<const MemoryFileSystem::Node*> MemoryFileSystem::Existing(const Text& path) const {
  const Located found = Locate(path);
  if (found.node) return static_cast<const Node*>(found.node);
  if (!found.parent || !found.parent->directory) return Failure(failure::kPathNotFound, path);
  return Failure(failure::kFileNotFound, path);
}

Outcome<std::uint32_t> MemoryFileSystem::ReadAttributes(const Text& path) {
  auto node = Existing(path);
  if (!node) return node.error();
  return node.value()->attributes;
}

Outcome<std::int64_t> MemoryFileSystem::ReadLength(const Text& path) {
  auto node = Existing(path);
  if (!node) return node.error();
  return node.value()->directory ? std::int64_t{0} : node.value()->length;
}

Outcome<Date> MemoryFileSystem::ReadModified(const Text& path) {
  auto node = Existing(path);
  if (!node) return node.error();
  return node.value()->modified;
}

// Locate supplies a parent only when everything before the last name exists, which limits this to
// one level. An existing file of that name blocks it just as a directory does.
Status MemoryFileSystem::Make(const Text& path) {
  const Located found = Locate(path);
  if (found.node) return Failure(failure::kPathFileAccessError, path);
  if (!found.parent || !found.parent->directory) return Failure(failure::kPathNotFound, path);
  found.parent->Adopt(MakeNode(found.leaf, true));
  return Succeeded();
}

Status MemoryFileSystem::Delete(const Text& pattern) {
  const PatternParts parts = SplitPattern(pattern);
  Node* directory = parts.directory.empty() ? Resolve(current_directory_) : Resolve(parts.directory);
  if (!directory || !directory->directory) return Failure(failure::kPathNotFound, pattern);
  // Collected first, because Drop erases from the very vector this loop walks.
  std::vector<Node*> doomed;
  for (const auto& child : directory->children)
    if (Ordinary(child->attributes) && MatchesWildcard(child->name, parts.name)) doomed.push_back(child.get());
  if (doomed.empty()) return Failure(failure::kFileNotFound, pattern);
  std::optional<ErrorRecord> first_failure;
  for (Node* file : doomed) {
    // A read-only file does not stop the rest: with a.txt read-only, deleting *.txt still removes
    // b.txt and then returns the access error for a.txt.
    if (file->attributes & attribute::kReadOnly) {
      if (!first_failure) first_failure = Failure(failure::kPathFileAccessError, parts.directory + file->name);
      continue;
    }
    directory->Drop(file);
  }
  if (first_failure) return *first_failure;
  return Succeeded();
}

Status MemoryFileSystem::Copy(const Text& source, const Text& destination) {
  auto from = Existing(source);
  if (!from) return from.error();
  // This reference outlasts the Adopt below even in the same directory, because `children` may
  // move its pointers but not the nodes they own.
  const Node& original = *from.value();
  if (original.directory) return Failure(failure::kPathFileAccessError, source);
  const Located to = Locate(destination);
  if (!to.node && (!to.parent || !to.parent->directory)) return Failure(failure::kPathNotFound, destination);
  if (to.node == &original) return Failure(failure::kPathFileAccessError, destination);  // onto itself
  if (to.node && (to.node->directory || (to.node->attributes & attribute::kReadOnly)))
    return Failure(failure::kPathFileAccessError, destination);
  // An overwritten file keeps its node, and so its own name and place in the listing order; a new
  // one is listed last.
  Node* copy = to.node ? to.node : to.parent->Adopt(MakeNode(to.leaf, false));
  // Read-only is copied along, so a second copy onto the same destination is refused by the check
  // above.
  copy->attributes = original.attributes;
  copy->length = original.length;
  copy->modified = original.modified;
  return Succeeded();
}

}  // namespace pallwick

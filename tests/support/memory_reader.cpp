/*
 * Keeps a file system as a tree of nodes in memory and answers listings, attribute reads, copies
 * and removals from it. Paths are turned into a starting node and a list of names by RouteOf;
 * Locate then walks the names, while Ensure walks them and creates what is missing. The methods
 * that build the tree throw or quietly do nothing on a bad path, whereas the reader's operations
 * return failures. root_ owns the drives and each node owns its children, so dropping a node frees
 * everything below it.
 */
#include "support/memory_reader.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#include "component/base/failures.h"
#include "component/names/name_matching.h"
#include "component/names/pattern_parts.h"

namespace pallwick {

struct MemoryReader::Node {
  Text name;
  Text short_name;  // empty: none
  bool directory = false;
  std::uint32_t attributes = 0;
  std::int64_t length = 0;
  Date modified;
  // Null only for the nameless root above the drives. Neither this nor link owns the node it
  // points to.
  Node* parent = nullptr;
  Node* link = nullptr;  // a directory link's target
  std::vector<std::unique_ptr<Node>> children;   // in the order they were added: the listing order
  // Must change together with children, as Adopt and Drop do; otherwise a lookup could return a
  // freed node.
  std::unordered_map<Text, Node*> by_name;       // folded name -> child

  // The node whose children this one shows: a link's target, or itself.
  Node* Contents() { return link ? link : this; }
  const Node* Contents() const { return link ? link : this; }
  Node* Child(const Text& child_name) const {
    const Node* shown = Contents();
    if (shown != this) return shown->Child(child_name);
    auto found = by_name.find(FoldNameCase(child_name));
    return found == by_name.end() ? nullptr : found->second;
  }
  // Through a link the child goes to the target and gets the target as its parent, so ".." from
  // that child leads to the target, not back to the link. Callers look the name up first, since
  // emplace would keep an older entry of the same folded name.
  Node* Adopt(std::unique_ptr<Node> child) {
    if (link) return link->Adopt(std::move(child));
    child->parent = this;
    Node* added = child.get();
    by_name.emplace(FoldNameCase(added->name), added);
    children.push_back(std::move(child));
    return added;
  }
  // The index entry goes first because erasing from children frees the node and the name used as
  // key. The node must be a direct child, or find_if gives end(), which may not be erased.
  void Drop(Node* child) {
    by_name.erase(FoldNameCase(child->name));
    children.erase(std::find_if(children.begin(), children.end(),
                                [child](const std::unique_ptr<Node>& c) { return c.get() == child; }));
  }
  bool IsDriveRoot() const { return parent != nullptr && parent->parent == nullptr; }
};

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool HasDrive(const Text& path) {
  return path.size() >= 2 && path[1] == u':' &&
         ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
}

// The loop runs one step past the last character to close the final name. Empty names are dropped:
// "C:\a\\b\" from position 2 gives "a" and "b".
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

}  // namespace


MemoryReader::MemoryReader() : root_(std::make_unique<Node>()), current_directory_(u"C:\\") {
  root_->directory = true;
  AddDirectory(u"C:\\");
}

// Defined here because destroying the owned nodes needs the complete Node type.
MemoryReader::~MemoryReader() = default;

// ---- the tree -------------------------------------------------------------------------------------

// Where a path starts (a drive root, or the current directory) and the names that follow.
MemoryReader::Route MemoryReader::RouteOf(const Text& path) const {
  // Text after the colon is taken from the drive root with or without a separator, so "C:a" and
  // "C:\a" are the same path. An unknown drive gives a null start.
  if (HasDrive(path)) return {root_->Child(path.substr(0, 2)), SplitNames(path, 2)};
  // Resolve comes back to this method. The drive test ends that after one round; a relative
  // current directory would otherwise recurse forever.
  Node* start = HasDrive(current_directory_) ? Resolve(current_directory_) : nullptr;
  // A leading separator means the root of the current directory's drive: with "D:\a\b" current,
  // "\x" starts at "D:".
  if (!path.empty() && IsSeparator(path[0]))
    while (start && !start->IsDriveRoot()) start = start->parent;
  return {start, SplitNames(path, 0)};
}

// Gives the node, its parent and the last name. If only "C:\a" exists, "C:\a\b" gives no node but
// parent "a" and leaf "b", which is enough to create it; "C:\a\b\c" gives nothing at all, as the
// walk breaks before its last name.
MemoryReader::Located MemoryReader::Locate(const Text& path) const {
  Route route = RouteOf(path);
  if (path.empty() || !route.start) return {};
  Node* at = route.start;
  Node* parent = at->IsDriveRoot() ? nullptr : at->parent;
  Text leaf;
  for (const Text& name : route.names) {
    if (!at || !at->directory) return {};
    if (name == u".") continue;
    if (name == u"..") {
      // ".." at a drive root stays there. leaf may still hold an earlier name afterwards, but it
      // is used only when no node was found, and here there is one.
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

MemoryReader::Node* MemoryReader::Resolve(const Text& path) const { return Locate(path).node; }

// Returns the node at the path, creating what is missing. For the file "C:\a\b.txt", "a" becomes a
// directory and only the last name a file. Nodes already there keep their kind.
MemoryReader::Node* MemoryReader::Ensure(const Text& path, bool directory) {
  // The drive has to exist before RouteOf is asked, which would otherwise give no start.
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
    if (!next) next = at->Adopt(MakeNode(route.names[i], directory || i + 1 < route.names.size()));
    at = next;
  }
  return at;
}

std::unique_ptr<MemoryReader::Node> MemoryReader::MakeNode(const Text& name, bool directory) {
  auto made = std::make_unique<Node>();
  made->name = name;
  made->directory = directory;
  made->attributes = directory ? attribute::kDirectory : attribute::kArchive;
  return made;
}

void MemoryReader::AddDirectory(const Text& path, std::uint32_t attributes) {
  Ensure(path, true)->attributes = attributes;
}

void MemoryReader::AddFile(const Text& path, std::int64_t length, std::uint32_t attributes, Date modified) {
  Node* file = Ensure(path, false);
  file->length = length;
  file->attributes = attributes;
  file->modified = modified;
}

void MemoryReader::AddLink(const Text& path, const Text& target, std::uint32_t attributes) {
  Node* reached = Resolve(target);
  // Checked before Ensure, so a bad target leaves the tree as it was.
  if (!reached || !reached->directory) throw std::invalid_argument("a link needs an existing directory");
  Node* made = Ensure(path, true);
  made->attributes = attributes;
  // Linking to a link stores the directory that link shows, not the link itself.
  made->link = reached->Contents();
}

void MemoryReader::SetAttributes(const Text& path, std::uint32_t attributes) {
  if (Node* node = Resolve(path)) node->attributes = attributes;
}

// Takes the whole subtree, and even a drive, without the directory and read-only checks of
// RemoveFile. For a link only the link goes, not its target.
void MemoryReader::Remove(const Text& path) {
  Node* node = Resolve(path);
  if (node && node->parent) node->parent->Drop(node);
}

bool MemoryReader::Exists(const Text& path) const { return Resolve(path) != nullptr; }

// -1 stands for both a missing path and a directory; an empty file gives 0.
std::int64_t MemoryReader::LengthOf(const Text& path) const {
  const Node* node = Resolve(path);
  return node && !node->directory ? node->length : -1;
}

// Kept as text and looked up anew for each path that needs it, so it follows later changes of the
// tree.
void MemoryReader::SetCurrentDirectory(const Text& path) { current_directory_ = path; }

// ---- what the tree answers -------------------------------------------------------------------------

namespace {
// Hidden and system entries only when the mask asks for them; directories likewise.
bool Listable(std::uint32_t attributes, std::uint16_t mask) {
  // Leaves the hidden and system bits the mask lacks; an entry that is both needs both in the
  // mask.
  if (attributes & (attribute::kHidden | attribute::kSystem) & ~std::uint32_t{mask}) return false;
  return !(attributes & attribute::kDirectory) || (mask & attribute::kDirectory);
}
}  // namespace

void MemoryReader::SetShortName(const Text& path, const Text& short_name) {
  if (Node* node = Resolve(path)) node->short_name = short_name;
}

// A missing directory is a failure that names the whole pattern, but a directory in which nothing
// matches gives a listing without entries.
Outcome<Listing> MemoryReader::ReadListing(const Text& pattern, std::uint16_t mask, ShortNames short_names) {
  PatternParts parts = SplitPattern(pattern);
  const Node* directory = parts.directory.empty() ? Resolve(current_directory_) : Resolve(parts.directory);
  if (!directory || !directory->directory) return Failure(failure::kPathNotFound, pattern);
  // Moves the directory text away, so the lookup above has to come first; parts.name stays usable
  // below.
  Listing listing{std::move(parts.directory), {}, std::nullopt};
  if ((mask & attribute::kDirectory) && !directory->IsDriveRoot())
    for (const Text dots : {u".", u".."})
      if (MatchesWildcard(dots, parts.name))
        listing.entries.push_back(
            {dots, record_facts_ ? std::optional(EntryFacts{attribute::kDirectory, 0, {}}) : std::nullopt, {}});
  // Contents follows a link, so a linked directory lists its target's children.
  for (const auto& child : directory->Contents()->children) {
    if (!Listable(child->attributes, mask)) continue;
    // Either name may match, but the entry appears once, under its long name. The short name takes
    // part even when the caller did not ask to have it returned.
    if (!MatchesWildcard(child->name, parts.name) &&
        (child->short_name.empty() || !MatchesWildcard(child->short_name, parts.name)))
      continue;
    std::optional<EntryFacts> facts;
    if (record_facts_) facts = EntryFacts{child->attributes, child->directory ? 0 : child->length, child->modified};
    listing.entries.push_back({child->name, facts, short_names == ShortNames::kRead ? child->short_name : Text()});
  }
  return listing;
}

// Nothing is held while the tree is read: the whole listing is made first.
std::optional<Outcome<Listing>> MemoryReader::ReadListingWithin(const Text& pattern, std::uint16_t mask,
                                                                ShortNames short_names, std::size_t most_entries) {
  Outcome<Listing> read = ReadListing(pattern, mask, short_names);
  // "." and ".." count towards the limit, and a listing of exactly most_entries is still returned.
  // Failures pass through as they are.
  if (read && read.value().entries.size() > most_entries) return std::nullopt;
  return read;
}

// Tells the two failures apart by what Locate found: with only "C:\a" present, "C:\a\b" is a
// missing file and "C:\a\b\c" a missing path.
Outcome<const MemoryReader::Node*> MemoryReader::Existing(const Text& path) const {
  const Located found = Locate(path);
  if (found.node) return static_cast<const Node*>(found.node);
  if (!found.parent || !found.parent->directory) return Failure(failure::kPathNotFound, path);
  return Failure(failure::kFileNotFound, path);
}

Outcome<std::uint32_t> MemoryReader::ReadAttributes(const Text& path) {
  auto node = Existing(path);
  if (!node) return node.error();
  return node.value()->attributes;
}

Outcome<std::int64_t> MemoryReader::ReadLength(const Text& path) {
  auto node = Existing(path);
  if (!node) return node.error();
  return node.value()->directory ? std::int64_t{0} : node.value()->length;
}

Outcome<Date> MemoryReader::ReadModified(const Text& path) {
  auto node = Existing(path);
  if (!node) return node.error();
  return node.value()->modified;
}

Outcome<FileIdentity> MemoryReader::ReadIdentity(const Text& path) {
  auto node = Existing(path);
  if (!node) return node.error();
  // The node's address serves as identity: it stays the same while the node lives, because
  // children holds pointers and its growth does not move nodes. A link and its target share one
  // identity.
  return FileIdentity{0, reinterpret_cast<std::uintptr_t>(node.value()->Contents())};
}

// Creates one level only, unlike Ensure: the parent must exist, and a file or directory of that
// name is a failure.
Status MemoryReader::MakeDirectory(const Text& path) {
  const Located found = Locate(path);
  if (found.node) return Failure(failure::kPathFileAccessError, path);
  if (!found.parent || !found.parent->directory) return Failure(failure::kPathNotFound, path);
  found.parent->Adopt(MakeNode(found.leaf, true));
  return Succeeded();
}

Status MemoryReader::RemoveFile(const Text& path) {
  const Located found = Locate(path);
  // Existing repeats the lookup just to choose the failure; with no node found it has one to give.
  if (!found.node) return Existing(path).error();
  if (found.node->directory || (found.node->attributes & attribute::kReadOnly))
    return Failure(failure::kPathFileAccessError, path);
  found.node->parent->Drop(found.node);
  return Succeeded();
}

// All checks come before the first change, so a refused copy leaves the tree untouched. An
// overwritten file keeps its own name and place in the listing order.
Status MemoryReader::Copy(const Text& source, const Text& destination) {
  auto from = Existing(source);
  if (!from) return from.error();
  const Node& original = *from.value();
  if (original.directory) return Failure(failure::kPathFileAccessError, source);
  const Located to = Locate(destination);
  if (!to.node && (!to.parent || !to.parent->directory)) return Failure(failure::kPathNotFound, destination);
  // Comparing nodes rather than texts also catches the same file written in another case or by a
  // relative path.
  if (to.node == &original) return Failure(failure::kPathFileAccessError, destination);  // onto itself
  if (to.node && (to.node->directory || (to.node->attributes & attribute::kReadOnly)))
    return Failure(failure::kPathFileAccessError, destination);
  Node* copy = to.node ? to.node : to.parent->Adopt(MakeNode(to.leaf, false));
  copy->attributes = original.attributes;
  copy->length = original.length;
  copy->modified = original.modified;
  return Succeeded();
}

bool MemoryReader::EqualIgnoringCase(std::u16string_view a, std::u16string_view b) const {
  return a.size() == b.size() && FoldNameCase(Text(a)) == FoldNameCase(Text(b));
}

// Only the sign counts: negative when a sorts first, zero when the folded names are equal.
int MemoryReader::CompareIgnoringCase(std::u16string_view a, std::u16string_view b) const {
  return FoldNameCase(Text(a)).compare(FoldNameCase(Text(b)));
}

}  // namespace pallwick

#pragma once
// The file-system services every operation goes through. There is ONE enumeration in progress:
// ListFirst abandons whatever enumeration was under way and ListNext continues the latest ListFirst,
// whoever made it. Callers that come back to a listing after a descent keep the listing their own
// ListFirst read and Resume it, so a directory is read from disk once, however often it is revisited.
//
// Adapters supply the reads (ReadListing and the Read* queries) and the three changing services; this
// class owns the shared enumeration, refuses texts with an embedded NUL, and answers the queries about
// the entry just listed from the listing itself when the adapter recorded its facts.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "component/outcome.h"
#include "component/value.h"

namespace pallwick {

namespace mask {
inline constexpr std::uint16_t kFiles = 0;             // ordinary files only
inline constexpr std::uint16_t kFilesAndDirectories = 16;  // "." and ".." come back too
}  // namespace mask

namespace attribute {
inline constexpr std::uint32_t kReadOnly = 1;
inline constexpr std::uint32_t kHidden = 2;
inline constexpr std::uint32_t kSystem = 4;
inline constexpr std::uint32_t kDirectory = 16;
inline constexpr std::uint32_t kArchive = 32;
}  // namespace attribute

// What a directory read learnt about an entry besides its name.
struct EntryFacts {
  std::uint32_t attributes = 0;
  std::int64_t length = 0;
  Date modified;
};

struct ListedEntry {
  Text name;                        // bare name, no directory part
  std::optional<EntryFacts> facts;  // absent when the adapter does not record them
};

// One read of a directory, in the file system's own order, with the pattern's directory part as the
// caller wrote it (through its last separator), so that directory + name is the path callers build.
struct Listing {
  Text directory;
  std::vector<ListedEntry> entries;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Starts THE enumeration: the bare name of the first match of `pattern`, or "" when nothing matches.
  // Mask kFiles lists ordinary files, kFilesAndDirectories also sub-directories; hidden and system
  // entries are never listed. A pattern ending in a separator stands for every entry of the directory.
  virtual Outcome<Text> ListFirst(const Text& pattern, std::uint16_t mask);
  // The next name of the enumeration in progress, or "" once it is exhausted.
  virtual Outcome<Text> ListNext();

  // The listing of the enumeration in progress (null when none is), to Resume later.
  std::shared_ptr<const Listing> CurrentListing() const { return current_; }
  // Makes `listing` the enumeration in progress again, standing on its entry `position` (1-based), as
  // if it had been started afresh and stepped forward; answers that entry's name ("" past the end).
  virtual Text Resume(std::shared_ptr<const Listing> listing, std::size_t position);

  virtual Outcome<std::uint32_t> QueryAttributes(const Text& path);
  virtual Outcome<std::int64_t> QueryLength(const Text& path);  // 0 for a directory
  virtual Outcome<Date> QueryModified(const Text& path);        // local time
  virtual Status MakeDirectory(const Text& path);               // one level
  virtual Status DeleteMatching(const Text& pattern);           // ordinary files only
  virtual Status CopyOne(const Text& source, const Text& destination);

 protected:
  // An existing directory without a match reads as an empty listing; a missing one fails (76).
  virtual Outcome<Listing> ReadListing(const Text& pattern, std::uint16_t mask) = 0;
  virtual Outcome<std::uint32_t> ReadAttributes(const Text& path) = 0;
  virtual Outcome<std::int64_t> ReadLength(const Text& path) = 0;
  virtual Outcome<Date> ReadModified(const Text& path) = 0;
  virtual Status Make(const Text& path) = 0;
  virtual Status Delete(const Text& pattern) = 0;
  virtual Status Copy(const Text& source, const Text& destination) = 0;

 private:
  // The facts of the entry just listed, when `path` names it.
  const EntryFacts* FactsOfCurrentEntry(const Text& path) const;

  std::shared_ptr<const Listing> current_;
  std::size_t returned_ = 0;  // entries of current_ handed out so far
};

}  // namespace pallwick

#pragma once
// The port to a file system: reads and changes that each stand on their own. A reader keeps no
// enumeration and no cursor; the one shared enumeration over it is the core's (file_system.h).
// ReadListing may be called on worker threads while the calling thread uses the reader too.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "component/base/outcome.h"
#include "component/base/value.h"

namespace pallwick {

namespace mask {
inline constexpr std::uint16_t kFiles = 0;                 // ordinary files only
inline constexpr std::uint16_t kFilesAndDirectories = 16;  // "." and ".." come back too
inline constexpr std::uint16_t kHiddenAndSystem = 2 | 4;   // added to either: hidden and system entries too
}  // namespace mask

namespace attribute {
inline constexpr std::uint32_t kReadOnly = 1;
inline constexpr std::uint32_t kHidden = 2;
inline constexpr std::uint32_t kSystem = 4;
inline constexpr std::uint32_t kDirectory = 16;
inline constexpr std::uint32_t kArchive = 32;
inline constexpr std::uint32_t kReparsePoint = 1024;  // a junction or symbolic link, among others
}  // namespace attribute

// What a directory read learnt about an entry besides its name.
struct EntryFacts {
  std::uint32_t attributes = 0;
  std::int64_t length = 0;
  Date modified;
};

// Which file or directory a path reaches, links followed: two paths reach the same one exactly when
// their identities are equal.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct ListedEntry {
  Text name;                        // bare name, no directory part
  std::optional<EntryFacts> facts;  // absent when the reader does not record them
  Text short_name;                  // the generated 8.3 name, when asked for and the entry has one
};

// Whether a listing also carries each entry's generated short (8.3) name.
enum class ShortNames { kLeftOut, kRead };

// One read of a directory, in the file system's own order, with the pattern's directory part as the
// caller wrote it (through its last separator), so that directory + name is the path callers build.
struct Listing {
  Text directory;
  std::vector<ListedEntry> entries;
  // Set when the read broke off after `entries`: stepping past them reports this failure.
  std::optional<ErrorRecord> broken_off;
};

class DirectoryReader {
 public:
  virtual ~DirectoryReader() = default;

  // The entries `pattern` matches. Mask kFiles reads ordinary files, kFilesAndDirectories also
  // sub-directories; hidden and system entries only with kHiddenAndSystem added. Each entry's facts
  // carry every attribute bit the platform gives, the reparse point among them. A pattern ending in a separator stands
  // for every entry. An existing directory without a match reads as empty; a missing one fails (76).
  // The pattern matches an entry by its long name or by its short name, whether or not the listing
  // carries the short names.
  virtual Outcome<Listing> ReadListing(const Text& pattern, std::uint16_t mask, ShortNames short_names) = 0;
  // As ReadListing, but gives up as soon as the listing would hold more than `most_entries` entries,
  // and answers nothing then: a read made ahead of a walk stays within what it may hold.
  virtual std::optional<Outcome<Listing>> ReadListingWithin(const Text& pattern, std::uint16_t mask,
                                                            ShortNames short_names, std::size_t most_entries) = 0;
  virtual Outcome<std::uint32_t> ReadAttributes(const Text& path) = 0;
  virtual Outcome<std::int64_t> ReadLength(const Text& path) = 0;  // 0 for a directory
  virtual Outcome<Date> ReadModified(const Text& path) = 0;        // local time
  virtual Outcome<FileIdentity> ReadIdentity(const Text& path) = 0;
  virtual Status MakeDirectory(const Text& path) = 0;              // one level
  virtual Status RemoveFile(const Text& path) = 0;                 // one ordinary file
  virtual Status Copy(const Text& source, const Text& destination) = 0;
  // Whether two texts are one name to the platform's directory search: of one length and equal but for
  // letter case, each code unit folded by the platform's own case rules (never a table of ours).
  virtual bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) const = 0;
  // The platform's name order: ordinal, letter case folded as EqualIgnoringCase folds it. Negative
  // when `a` comes first, 0 when they are one name, positive when `b` comes first.
  virtual int CompareIgnoringCase(std::u16string_view a, std::u16string_view b) const = 0;
};

}  // namespace pallwick

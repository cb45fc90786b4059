#pragma once
// An in-memory file system for the unit tests: any attribute value on any entry, a listing order
// chosen by the test (the order entries were added), and, where a test asks, the platform's habits of
// recording each entry's facts in its listing and of matching generated short names too.
//
// Paths: a drive letter and colon ("C:") starts an absolute path; "\" or "/" separate names; a path
// starting with a separator is on the current drive; any other path is relative to the current
// directory (C:\ unless changed). Names compare without regard to letter case and keep their own.
// Wildcards in the last name follow the platform's rules ("*", "?", "*.*" matching every name).

#include <cstdint>
#include <memory>
#include <vector>

#include "component/ports/directory_reader.h"

namespace pallwick {

class MemoryReader final : public DirectoryReader {
 public:
  MemoryReader();
  ~MemoryReader() override;

  // Tree building; missing parents are made as plain directories (16).
  void AddDirectory(const Text& path, std::uint32_t attributes = attribute::kDirectory);
  void AddFile(const Text& path, std::int64_t length = 0, std::uint32_t attributes = attribute::kArchive,
               Date modified = {});
  // A directory link: an entry with the attributes given whose contents are those of the existing
  // directory `target`, which must outlive it.
  void AddLink(const Text& path, const Text& target,
               std::uint32_t attributes = attribute::kDirectory | attribute::kReparsePoint);
  void SetAttributes(const Text& path, std::uint32_t attributes);
  // A second name the listing patterns also match, as the platform's generated 8.3 names are; listings
  // that ask for short names carry it.
  void SetShortName(const Text& path, const Text& short_name);
  void Remove(const Text& path);  // a file, or a directory with everything below it
  bool Exists(const Text& path) const;
  std::int64_t LengthOf(const Text& path) const;  // -1 when there is no such file
  void SetCurrentDirectory(const Text& path);
  // Whether listings carry each entry's facts, as the Win32 reader's do (they do not by default).
  void RecordFacts(bool record) { record_facts_ = record; }

  Outcome<Listing> ReadListing(const Text& pattern, std::uint16_t mask, ShortNames short_names) override;
  std::optional<Outcome<Listing>> ReadListingWithin(const Text& pattern, std::uint16_t mask, ShortNames short_names,
                                                    std::size_t most_entries) override;
  Outcome<std::uint32_t> ReadAttributes(const Text& path) override;
  Outcome<std::int64_t> ReadLength(const Text& path) override;
  Outcome<Date> ReadModified(const Text& path) override;
  // Each directory is its own identity; a link reaches its target's.
  Outcome<FileIdentity> ReadIdentity(const Text& path) override;
  Status MakeDirectory(const Text& path) override;
  Status RemoveFile(const Text& path) override;
  Status Copy(const Text& source, const Text& destination) override;
  // A stand-in for the platform's case folding: the one its own lookups and wildcards use
  // (FoldNameCase), so that names it matches in-process are those its listings match.
  bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) const override;
  // The order of the folded names' code units.
  int CompareIgnoringCase(std::u16string_view a, std::u16string_view b) const override;

 private:
  struct Node;
  struct Route {
    Node* start = nullptr;
    std::vector<Text> names;
  };
  struct Located {  // what a path names: its directory, the entry itself, and the entry's name
    Node* parent = nullptr;
    Node* node = nullptr;
    Text leaf;
  };

  Route RouteOf(const Text& path) const;
  Located Locate(const Text& path) const;
  Node* Resolve(const Text& path) const;
  Node* Ensure(const Text& path, bool directory);  // makes what is missing on the way
  static std::unique_ptr<Node> MakeNode(const Text& name, bool directory);
  // The entry `path` names, or why there is none: 53, or 76 when its directory is missing too.
  Outcome<const Node*> Existing(const Text& path) const;

  std::unique_ptr<Node> root_;  // holds the drives
  Text current_directory_;
  bool record_facts_ = false;
};

}  // namespace pallwick

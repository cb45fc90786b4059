#pragma once
// An in-memory file system for the unit tests: any attribute value on any entry, a listing order
// chosen by the test (the order entries were added), failures injected per service and per path with
// any number, and a log of every service call.
//
// Paths: a drive letter and colon ("C:") starts an absolute path; "\" or "/" separate names; a path
// starting with a separator is on the current drive; any other path is relative to the current
// directory (C:\ unless changed). Names compare without regard to letter case and keep their own.
// Wildcards in the last name follow the platform's rules ("*", "?", "*.*" matching every name).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/file_system.h"
#include "platform/memory/name_matching.h"

namespace pallwick {

class MemoryFileSystem final : public FileSystem {
 public:
  enum class Service {
    ListFirst, ListNext, Resume, QueryAttributes, QueryLength, QueryModified,
    MakeDirectory, DeleteMatching, CopyOne,
  };
  struct Call {
    Service service;
    Text argument;  // the path or pattern; for ListNext the pattern of the listing in progress;
                    // for Resume that pattern and, after a "|", the position; for CopyOne "source|destination"
  };

  MemoryFileSystem();
  ~MemoryFileSystem() override;

  // Tree building; missing parents are made as plain directories (16).
  void AddDirectory(const Text& path, std::uint32_t attributes = attribute::kDirectory);
  void AddFile(const Text& path, std::int64_t length = 0, std::uint32_t attributes = attribute::kArchive,
               Date modified = {});
  void SetAttributes(const Text& path, std::uint32_t attributes);
  void Remove(const Text& path);  // a file, or a directory with everything below it
  bool Exists(const Text& path) const;
  std::int64_t LengthOf(const Text& path) const;  // -1 when there is no such file
  void SetCurrentDirectory(const Text& path);

  // The next `times` calls of `service` whose argument equals `path` (compared without regard to
  // case; an empty `path` matches every call) fail with `failure`, after the first `skip` such calls
  // have gone through; `times` < 0 means every such call from then on.
  void InjectFailure(Service service, const Text& path, ErrorRecord failure, int times = -1, int skip = 0);
  void ClearFailures();

  const std::vector<Call>& Calls() const { return calls_; }
  std::size_t CountCalls(Service service) const;
  // Directory reads that went to the tree (one per ListFirst that got that far); a Resume is not one.
  std::size_t PhysicalReads() const { return physical_reads_; }
  void ClearLog();

  Outcome<Text> ListFirst(const Text& pattern, std::uint16_t mask) override;
  Outcome<Text> ListNext() override;
  Text Resume(std::shared_ptr<const Listing> listing, std::size_t position) override;
  Outcome<std::uint32_t> QueryAttributes(const Text& path) override;
  Outcome<std::int64_t> QueryLength(const Text& path) override;
  Outcome<Date> QueryModified(const Text& path) override;
  Status MakeDirectory(const Text& path) override;
  Status DeleteMatching(const Text& pattern) override;
  Status CopyOne(const Text& source, const Text& destination) override;

 protected:
  Outcome<Listing> ReadListing(const Text& pattern, std::uint16_t mask) override;
  Outcome<std::uint32_t> ReadAttributes(const Text& path) override;
  Outcome<std::int64_t> ReadLength(const Text& path) override;
  Outcome<Date> ReadModified(const Text& path) override;
  Status Make(const Text& path) override;
  Status Delete(const Text& pattern) override;
  Status Copy(const Text& source, const Text& destination) override;

 private:
  struct Node;
  struct Injection;
  struct Route {
    Node* start = nullptr;
    std::vector<Text> names;
  };
  struct Located {  // what a path names: its directory, the entry itself, and the entry's name
    Node* parent = nullptr;
    Node* node = nullptr;
    Text leaf;
  };
  struct KnownListing {
    std::weak_ptr<const Listing> listing;
    Text pattern;
  };

  Route RouteOf(const Text& path) const;
  Located Locate(const Text& path) const;
  Node* Resolve(const Text& path) const;
  Node* Ensure(const Text& path, bool directory);  // makes what is missing on the way
  static std::unique_ptr<Node> MakeNode(const Text& name, bool directory);
  // The entry `path` names, or why there is none: 53, or 76 when its directory is missing too.
  Outcome<const Node*> Existing(const Text& path) const;
  void Remember(const std::shared_ptr<const Listing>& listing, const Text& pattern);
  // The injected failure for this call, if one is due; logs the call either way.
  std::optional<ErrorRecord> Intercept(Service service, const Text& argument);

  std::unique_ptr<Node> root_;  // holds the drives
  Text current_directory_;
  std::vector<Injection> injections_;
  std::vector<Call> calls_;
  std::size_t physical_reads_ = 0;
  Text listing_pattern_;  // pattern of the listing in progress, for the log and ListNext injections
  std::map<const Listing*, KnownListing> patterns_;  // the pattern each listing was read for
  std::size_t patterns_kept_ = 16;
};

}  // namespace pallwick

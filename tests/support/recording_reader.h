#pragma once
// A reader around any other that logs every call and fails the calls a test names: failures injected
// per service and per path with any number, reads that break off part-way, and attribute answers
// scripted call by call. What it does not intercept goes to the reader inside unchanged.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "component/ports/directory_reader.h"

namespace pallwick {

class RecordingReader final : public DirectoryReader {
 public:
  enum class Service {
    ReadListing, ReadAttributes, ReadLength, ReadModified, ReadIdentity, MakeDirectory, RemoveFile, Copy
  };
  struct Call {
    Service service;
    Text argument;  // the path or pattern; for Copy "source|destination"
    ShortNames short_names = ShortNames::kLeftOut;  // what a listing asked for
    std::uint16_t mask = 0;                         // a listing's mask
  };

  explicit RecordingReader(DirectoryReader& inner) : inner_(inner) {}

  // The next `times` calls of `service` whose argument equals `path` (compared without regard to
  // case; an empty `path` matches every call) fail with `failure`, after the first `skip` such calls
  // have gone through; `times` < 0 means every such call from then on.
  void InjectFailure(Service service, const Text& path, ErrorRecord failure, int times = -1, int skip = 0);
  // The next `times` listings read for `pattern` (matched as above) keep only their first `kept`
  // entries and then break off with `failure`.
  void InjectBreak(const Text& pattern, std::size_t kept, ErrorRecord failure, int times = -1);
  // The attribute reads of `path` answer `answers` in turn before the reader inside is asked again.
  void ScriptAttributes(const Text& path, std::vector<std::uint32_t> answers);
  void ClearFailures();

  const std::vector<Call>& Calls() const { return calls_; }
  std::size_t CountCalls(Service service) const;
  // Directory reads that reached the reader inside.
  std::size_t PhysicalReads() const { return physical_reads_; }
  void ClearLog();

  // A read within a bound is logged as a listing, and given up (as the reader inside gives it up) before
  // any break.
  Outcome<Listing> ReadListing(const Text& pattern, std::uint16_t mask, ShortNames short_names) override;
  std::optional<Outcome<Listing>> ReadListingWithin(const Text& pattern, std::uint16_t mask, ShortNames short_names,
                                                    std::size_t most_entries) override;
  Outcome<std::uint32_t> ReadAttributes(const Text& path) override;
  Outcome<std::int64_t> ReadLength(const Text& path) override;
  Outcome<Date> ReadModified(const Text& path) override;
  Outcome<FileIdentity> ReadIdentity(const Text& path) override;
  Status MakeDirectory(const Text& path) override;
  Status RemoveFile(const Text& path) override;
  Status Copy(const Text& source, const Text& destination) override;
  bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) const override {
    return inner_.EqualIgnoringCase(a, b);
  }
  int CompareIgnoringCase(std::u16string_view a, std::u16string_view b) const override {
    return inner_.CompareIgnoringCase(a, b);
  }

 private:
  struct Injection {
    Service service;
    Text folded_path;  // empty: every call
    ErrorRecord failure;
    int times;
    int skip;
  };
  struct Break {
    Text folded_pattern;  // empty: every read
    std::size_t kept;
    ErrorRecord failure;
    int times;
  };
  struct Script {
    Text folded_path;
    std::deque<std::uint32_t> answers;
  };

  // The injected failure for this call, if one is due; logs the call either way.
  std::optional<ErrorRecord> Intercept(Service service, const Text& argument);

  DirectoryReader& inner_;
  std::vector<Injection> injections_;
  std::vector<Break> breaks_;
  std::vector<Script> scripts_;
  std::vector<Call> calls_;
  std::size_t physical_reads_ = 0;
};

}  // namespace pallwick

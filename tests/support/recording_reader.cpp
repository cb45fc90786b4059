/*
 * Each reader call here passes through Intercept first, which logs it and looks for an injected
 * failure, so a failed call is in the log too but never gets to the reader inside. Without a
 * failure, an attribute read tries its script next, and a listing goes to the reader inside and
 * may then be cut short by a break. Injections, breaks and scripts are tried in the order they
 * were added, and using them changes their counts, so what a call returns depends on the calls
 * before it.
 */
#include "support/recording_reader.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "component/names/case_folding.h"

namespace pallwick {

namespace {
// Whether a folded argument is one an injection names (an empty name takes every argument).
bool Names(const Text& folded_name, const Text& folded_argument) {
  return folded_name.empty() || folded_name == folded_argument;
}

// Takes one use of an injection that has `times` uses left (< 0: unlimited); false when none is left.
bool TakeUse(int& times) {
  if (times == 0) return false;
  if (times > 0) --times;
  return true;
}
}  // namespace

void RecordingReader::InjectFailure(Service service, const Text& path, ErrorRecord failure, int times, int skip) {
  // The path is folded once here and each argument in Intercept, so matching is plain equality of
  // folded text.
  injections_.push_back({service, FoldKeyCase(path), std::move(failure), times, skip});
}

void RecordingReader::InjectBreak(const Text& pattern, std::size_t kept, ErrorRecord failure, int times) {
  breaks_.push_back({FoldKeyCase(pattern), kept, std::move(failure), times});
}

void RecordingReader::ScriptAttributes(const Text& path, std::vector<std::uint32_t> answers) {
  scripts_.push_back({FoldKeyCase(path), {answers.begin(), answers.end()}});
}

// The log stays, just as ClearLog leaves the injections, breaks and scripts alone.
void RecordingReader::ClearFailures() {
  injections_.clear();
  breaks_.clear();
  scripts_.clear();
}

std::size_t RecordingReader::CountCalls(Service service) const {
  return static_cast<std::size_t>(
      std::count_if(calls_.begin(), calls_.end(), [service](const Call& call) { return call.service == service; }));
}

void RecordingReader::ClearLog() {
  calls_.clear();
  physical_reads_ = 0;
}

std::optional<ErrorRecord> RecordingReader::Intercept(Service service, const Text& argument) {
  calls_.push_back({service, argument});
  const Text folded = FoldKeyCase(argument);
  std::optional<ErrorRecord> due;
  // The loop goes on after a failure is due, so that later matching injections still count down
  // their skips. They don't lose a use, because TakeUse runs only while nothing is due. With skip
  // 1 and times 2, the first call goes through, the next two fail and the fourth goes through
  // again.
  for (Injection& injection : injections_) {
    if (injection.service != service || !Names(injection.folded_path, folded)) continue;
    if (injection.skip > 0)
      --injection.skip;
    else if (!due && TakeUse(injection.times))
      due = injection.failure;
  }
  return due;
}

Outcome<Listing> RecordingReader::ReadListing(const Text& pattern, std::uint16_t mask, ShortNames short_names) {
  // The largest bound stands for none. The result is dereferenced unchecked, which relies on the
  // reader inside not giving up at that bound.
  return *ReadListingWithin(pattern, mask, short_names, std::numeric_limits<std::size_t>::max());
}

std::optional<Outcome<Listing>> RecordingReader::ReadListingWithin(const Text& pattern, std::uint16_t mask,
                                                                   ShortNames short_names, std::size_t most_entries) {
  std::optional<ErrorRecord> failure = Intercept(Service::ReadListing, pattern);
  // The last entry is the one Intercept has just logged. It is completed before the failure
  // returns, so failed listings show their mask too.
  calls_.back().short_names = short_names;
  calls_.back().mask = mask;
  if (failure) return *failure;
  ++physical_reads_;
  std::optional<Outcome<Listing>> read = inner_.ReadListingWithin(pattern, mask, short_names, most_entries);
  // A read given up or failed inside returns before the breaks, so it spends none of their uses.
  if (!read || !*read) return read;
  Listing listing = std::move(*read).value();
  const Text folded = FoldKeyCase(pattern);
  for (Break& cut : breaks_) {
    // The name is compared first, so listings of other patterns spend no use. A break with no uses
    // left gives way to the next match.
    if (!Names(cut.folded_pattern, folded) || !TakeUse(cut.times)) continue;
    if (listing.entries.size() > cut.kept) listing.entries.resize(cut.kept);
    listing.broken_off = cut.failure;
    break;
  }
  return listing;
}

Outcome<std::uint32_t> RecordingReader::ReadAttributes(const Text& path) {
  if (auto failure = Intercept(Service::ReadAttributes, path)) return *failure;
  const Text folded = FoldKeyCase(path);
  for (Script& script : scripts_) {
    // Unlike in injections, an empty path is no wildcard here. A used-up script is passed over, so
    // a later one for the same path can answer.
    if (script.folded_path != folded || script.answers.empty()) continue;
    const std::uint32_t answer = script.answers.front();
    script.answers.pop_front();
    return answer;
  }
  return inner_.ReadAttributes(path);
}

Outcome<std::int64_t> RecordingReader::ReadLength(const Text& path) {
  if (auto failure = Intercept(Service::ReadLength, path)) return *failure;
  return inner_.ReadLength(path);
}

Outcome<Date> RecordingReader::ReadModified(const Text& path) {
  if (auto failure = Intercept(Service::ReadModified, path)) return *failure;
  return inner_.ReadModified(path);
}

Outcome<FileIdentity> RecordingReader::ReadIdentity(const Text& path) {
  if (auto failure = Intercept(Service::ReadIdentity, path)) return *failure;
  return inner_.ReadIdentity(path);
}

Status RecordingReader::MakeDirectory(const Text& path) {
  if (auto failure = Intercept(Service::MakeDirectory, path)) return *failure;
  return inner_.MakeDirectory(path);
}

Status RecordingReader::RemoveFile(const Text& path) {
  if (auto failure = Intercept(Service::RemoveFile, path)) return *failure;
  return inner_.RemoveFile(path);
}

Status RecordingReader::Copy(const Text& source, const Text& destination) {
  // An injection for Copy has to name both paths joined in this way, or be empty.
  if (auto failure = Intercept(Service::Copy, source + u"|" + destination)) return *failure;
  return inner_.Copy(source, destination);
}

}  // namespace pallwick

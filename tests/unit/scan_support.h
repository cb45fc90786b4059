#pragma once
// What the scan suites share: a tree in the in-memory reader behind the recording one, a clock the
// test moves, and events that keep what they saw and can run a handler inside each.

#include <functional>
#include <memory>
#include <vector>

#include "scan/scan_walk.h"
#include "support/memory_reader.h"
#include "support/outcome_matchers.h"
#include "support/recording_reader.h"

namespace pallwick::testing {

// Each reading of the clock moves it on by `step_ms`.
class SteppingClock final : public scan::Clock {
 public:
  std::uint64_t NowMs() override { return now_ms += step_ms; }
  std::uint64_t now_ms = 0;
  std::uint64_t step_ms = 0;
};

class KeptEvents final : public scan::Events {
 public:
  void OnProgress(const scan::Progress& progress) override {
    progresses.push_back(progress);
    if (on_progress) on_progress();
  }
  void OnFailure(const scan::Failure& failure) override {
    failures.push_back(failure);
    if (on_failure) on_failure();
  }
  std::vector<scan::Progress> progresses;
  std::vector<scan::Failure> failures;
  std::function<void()> on_progress;
  std::function<void()> on_failure;
};

// A walk over the tree with the settings given, and everything it reports.
struct ScanRig {
  ScanRig() { memory.RecordFacts(true); }

  std::unique_ptr<scan::Walk> Start(const scan::Settings& settings, const Text& root = u"C:\\t") {
    return std::make_unique<scan::Walk>(reader, nullptr, clock, settings, root, events);
  }
  std::vector<scan::Entry> All(scan::Walk& walk) {
    std::vector<scan::Entry> entries;
    while (std::optional<scan::Entry> entry = walk.Next()) entries.push_back(std::move(*entry));
    return entries;
  }
  std::vector<scan::Entry> All(const scan::Settings& settings, const Text& root = u"C:\\t") {
    return All(*Start(settings, root));
  }
  // The paths reported, each without the root's "C:\t\".
  std::vector<Text> Paths(const scan::Settings& settings) {
    std::vector<Text> paths;
    for (const scan::Entry& entry : All(settings)) paths.push_back(entry.path.substr(5));
    return paths;
  }
  std::vector<Text> Listed() const {
    std::vector<Text> patterns;
    for (const RecordingReader::Call& call : reader.Calls())
      if (call.service == RecordingReader::Service::ReadListing) patterns.push_back(call.argument);
    return patterns;
  }

  MemoryReader memory;
  RecordingReader reader{memory};
  SteppingClock clock;
  KeptEvents events;
};

}  // namespace pallwick::testing

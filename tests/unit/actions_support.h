#pragma once
// What the actions' suites share: a tree in the in-memory file system behind the recording reader,
// the in-memory writer over it, a pause that only counts, a log kept in memory, and the action's
// ports over them all.

#include <atomic>
#include <string>
#include <vector>

#include "actions/tree_action.h"
#include "scan_support.h"
#include "support/memory_tree_writer.h"

namespace pallwick::testing {

class CountingPause final : public actions::Pause {
 public:
  void Wait(std::uint32_t milliseconds) override { waited_ms += milliseconds; }
  std::atomic<std::uint64_t> waited_ms = 0;
};

// The log's bytes, committed or not.
class KeptLog final : public scan::OutputFile {
 public:
  Status Write(std::string_view bytes) override {
    text.append(bytes);
    return Succeeded();
  }
  Status Commit() override {
    committed = true;
    return Succeeded();
  }
  bool Holds(std::u16string_view, std::u16string_view) override { return false; }

  // The rows after the header, each without its line end.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    std::size_t start = text.find("\r\n");
    while (start != std::string::npos) {
      const std::size_t end = text.find("\r\n", start + 2);
      if (end == std::string::npos) break;
      rows.push_back(text.substr(start + 2, end - start - 2));
      start = end;
    }
    return rows;
  }

  std::string text;
  bool committed = false;
};

struct ActionRig {
  ActionRig() { memory.RecordFacts(true); }

  actions::TreePorts Ports(WorkerThreads* workers = nullptr) {
    return actions::TreePorts{writer.reader(), writer, workers, clock, pause, events, control, &log,
                              scan::TextFields::kGuarded};
  }
  Outcome<actions::TreeCounts> Copy(const Text& root = u"C:\\src", const Text& destination = u"C:\\dst") {
    return actions::CopyTree(Ports(), settings, root, destination);
  }
  Outcome<actions::TreeCounts> Move(const Text& root = u"C:\\src", const Text& destination = u"C:\\dst") {
    return actions::MoveTree(Ports(), settings, root, destination);
  }
  Outcome<actions::TreeCounts> Delete(const Text& root = u"C:\\src") {
    return actions::DeleteTree(Ports(), settings, root);
  }
  std::size_t Changes() const {
    using Change = MemoryTreeWriter::Change;
    std::size_t all = 0;
    for (Change change : {Change::kCopy, Change::kRename, Change::kRemoveFile, Change::kMakeDirectory,
                          Change::kRemoveDirectory})
      all += writer.Calls(change);
    return all;
  }

  MemoryReader memory;
  RecordingReader reader{memory};
  MemoryTreeWriter writer{memory, reader};
  SteppingClock clock;
  KeptEvents events;
  CountingPause pause;
  actions::TreeControl control;
  KeptLog log;
  actions::TreeSettings settings;
};

inline Date Day(double serial) { return Date{serial}; }

}  // namespace pallwick::testing

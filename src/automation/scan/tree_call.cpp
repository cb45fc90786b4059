/*
 * Runs one tree action from start to end within a single call: it makes the log if one is wanted,
 * builds the ports the action works through, joins the settings and picks the action by operation.
 * Failures on single items flow through TreeEvents while the action runs, whereas a failure of the
 * action itself is returned in place of the results. The ports are built over locals of this call,
 * so nothing may use them after it returns.
 */
#include "automation/scan/tree_call.h"

// First of what declares the tree writer port: it takes back the platform's names of its members.
#include "platform/win32/win32_tree_writer.h"

#include <optional>

#include "actions/tree_action.h"
#include "automation/scan/scan_object.h"
#include "platform/win32/replacing_file.h"
#include "platform/win32/tick_clock.h"

namespace pallwick::automation {

namespace {

// Waits on the worker that tries a file in use again.
class SleepingPause final : public actions::Pause {
 public:
  void Wait(std::uint32_t milliseconds) override { Sleep(milliseconds); }
};

// The action's events go to the client, and its failures to the results that keep them too.
class TreeEvents final : public scan::Events {
 public:
  TreeEvents(ScanObject& scan, TreeResultsObject& results) : scan_(scan), results_(results) {}
  void OnProgress(const scan::Progress& progress) override { scan_.Progressed(progress); }
  void OnFailure(const scan::Failure& failure) override {
    // The results take the failure first, so it is already kept by the time the scan passes it on.
    results_.Failed(failure);
    scan_.Failed(failure);
  }

 private:
  ScanObject& scan_;
  TreeResultsObject& results_;
};

}  // namespace

Outcome<Microsoft::WRL::ComPtr<TreeResultsObject>> RunTreeAction(ScanObject& scan, const ScanSettings& settings,
                                                                  TreeOperation operation, const Text& root,
                                                                  const Text& destination) {
  std::optional<win32::ReplacingFile> log;
  if (!settings.log_path.empty()) {
    // Made before the action starts, so a log that cannot be made ends the call while the trees
    // are untouched.
    auto made = win32::ReplacingFile::Create(settings.log_path);
    if (!made) return made.error();
    log.emplace(std::move(made).value());
  }
  auto results = TreeResultsObject::New(&scan);
  win32::Win32TreeWriter writer;
  win32::TickClock clock;
  SleepingPause pause;
  TreeEvents events(scan, *results.Get());
  actions::TreeControl control;
  // Declared after control and so destroyed before it, which keeps the scan from being tied to a
  // control that is gone.
  const ScanObject::RunningTree running(scan, control);
  const actions::TreePorts ports{scan.reader(), writer, scan.workers(), clock, pause, events, control,
                                 log ? &*log : nullptr,
                                 settings.raw_csv ? scan::TextFields::kRaw : scan::TextFields::kGuarded};
  actions::TreeSettings tree;
  // The cast assigns only the rules that TreeSettings inherits; the walk's settings are a separate
  // member and follow on their own.
  static_cast<actions::TreeRules&>(tree) = settings.tree;
  tree.walk = settings.walk;
  // Delete is the last branch and takes whatever is neither copy nor move, so a new TreeOperation
  // needs its own branch before it. Delete does not use destination.
  Outcome<actions::TreeCounts> counts =
      operation == TreeOperation::kCopy   ? actions::CopyTree(ports, tree, root, destination)
      : operation == TreeOperation::kMove ? actions::MoveTree(ports, tree, root, destination)
                                          : actions::DeleteTree(ports, tree, root);
  if (!counts) return counts.error();
  results->Counted(counts.value());
  return results;
}

}  // namespace pallwick::automation

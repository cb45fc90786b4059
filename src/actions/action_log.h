#pragma once
// The action log: every decision of a tree action as one CSV row, written as the Scan's CSV export
// writes its rows (UTF-8 with a byte-order mark, RFC 4180 fields, the same guard against formulas):
// `Action,Source,Destination,Size,Modified,Reason,Result`.

#include <optional>
#include <string>
#include <string_view>

#include "actions/overwrite_decision.h"
#include "component/base/outcome.h"
#include "scan/csv_text.h"
#include "scan/scan_walk.h"

namespace pallwick::actions {

enum class Action { kCopy, kMove, kDelete, kSkip, kMakeDirectory, kRemoveDirectory, kPurge };

std::string_view ActionWord(Action action);

// One decision; a directory has no size or time.
struct LogRow {
  Action action = Action::kCopy;
  Text source;
  Text destination;
  std::optional<FileFacts> facts;
  Reason reason = Reason::kMissing;
};

// What became of a decision: done, only planned, or the failure that stopped it.
struct RowResult {
  enum class Kind { kDone, kWould, kFailed } kind = Kind::kDone;
  ErrorRecord error;
};

class ActionLog {
 public:
  // `file` may be null: nothing is written.
  ActionLog(scan::OutputFile* file, scan::TextFields form);
  // Each a failure of the log alone: the action goes on, and the log stops writing.
  void Write(const LogRow& row, const RowResult& result);
  // Writes what is held and puts the file in place: what happened is worth keeping however the
  // action ended.
  Status Finish();

 private:
  Status Flush();

  scan::OutputFile* file_;
  scan::TextFields form_;
  std::string block_;
  std::optional<ErrorRecord> broken_;
};

}  // namespace pallwick::actions

/*
 * Turns each decision into a CSV row in a memory block and hands the block to the output file once
 * it reaches 64 KB. Finish writes the remainder and commits the file. A failed write during the
 * action is kept in broken_: later rows are dropped, and Finish returns that error without
 * committing. Without a file, both Write and Finish do nothing.
 */
#include "actions/action_log.h"

namespace pallwick::actions {

namespace {
constexpr std::size_t kBlockBytes = 64 * 1024;

void AppendResult(std::string& out, const RowResult& result, scan::TextFields form) {
  switch (result.kind) {
    case RowResult::Kind::kDone: out += "done"; return;
    case RowResult::Kind::kWould: out += "would"; return;
    case RowResult::Kind::kFailed: {
      // Number and description form one field, so AppendField treats them together.
      Text text = u"";
      for (char c : std::to_string(result.error.number)) text += static_cast<char16_t>(c);
      scan::AppendField(out, text + u' ' + result.error.description, form);
      return;
    }
  }
}
}  // namespace

std::string_view ActionWord(Action action) {
  switch (action) {
    case Action::kCopy: return "copy";
    case Action::kMove: return "move";
    case Action::kDelete: return "delete";
    case Action::kSkip: return "skip";
    case Action::kMakeDirectory: return "mkdir";
    case Action::kRemoveDirectory: return "rmdir";
    case Action::kPurge: return "purge";
  }
  return "";
}

ActionLog::ActionLog(scan::OutputFile* file, scan::TextFields form) : file_(file), form_(form) {
  // The literal is split because the A of Action would otherwise be read as another hex digit of
  // \xBF.
  if (file_) block_ = "\xEF\xBB\xBF" "Action,Source,Destination,Size,Modified,Reason,Result\r\n";
}

void ActionLog::Write(const LogRow& row, const RowResult& result) {
  if (!file_ || broken_) return;
  block_ += ActionWord(row.action);
  block_ += ',';
  scan::AppendField(block_, row.source, form_);
  block_ += ',';
  scan::AppendField(block_, row.destination, form_);
  block_ += ',';
  if (row.facts) {
    block_ += std::to_string(row.facts->size);
    block_ += ',';
    block_ += scan::DateTimeText(row.facts->modified);
  } else {
    // Stands for the comma between Size and Modified, keeping seven columns when both are empty.
    block_ += ',';
  }
  block_ += ',';
  block_ += ReasonWord(row.reason);
  block_ += ',';
  AppendResult(block_, result, form_);
  block_ += "\r\n";
  if (block_.size() >= kBlockBytes) {
    if (Status flushed = Flush(); !flushed) broken_ = flushed.error();
  }
}

Status ActionLog::Flush() {
  Status written = file_->Write(block_);
  // Cleared even after a failure, so the block does not keep growing.
  block_.clear();
  return written;
}

Status ActionLog::Finish() {
  if (!file_) return Succeeded();
  if (broken_) return *broken_;
  if (Status flushed = Flush(); !flushed) return flushed;
  return file_->Commit();
}

}  // namespace pallwick::actions

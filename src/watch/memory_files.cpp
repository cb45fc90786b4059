/*
 * Collects written bytes in a string that is handed out only after a commit, and reads such a
 * string back piece by piece.
 */
#include "watch/memory_files.h"

#include <algorithm>

namespace pallwick::watch {

Status BytesOutput::Write(std::string_view bytes) {
  written_ += bytes;
  return Succeeded();
}

Status BytesOutput::Commit() {
  committed_ = true;
  return Succeeded();
}

std::string BytesOutput::TakeCommitted() { return committed_ ? std::move(written_) : std::string(); }

Outcome<std::size_t> BytesInput::Read(char* into, std::size_t most) {
  // At the end the count is 0 and the position stays put.
  const std::size_t count = std::min(most, bytes_.size() - position_);
  bytes_.copy(into, count, position_);
  position_ += count;
  return count;
}

}  // namespace pallwick::watch

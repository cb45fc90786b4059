#include "items/file_operations.h"

#include "component/base/failures.h"
#include "component/files/file_system.h"

namespace pallwick {

namespace {

// A failure that ends the operation: it is recorded and announced, and the operation answers False.
bool Fail(Tricks& tricks, const ErrorRecord& failure) {
  tricks.Record(failure);
  return false;
}

}  // namespace

void CreateNewDirectory(Tricks& tricks, const Value& directory) {
  Outcome<Text> path = TextOf(directory);
  Status made = path ? tricks.Files().MakeDirectory(path.value()) : Status(path.error());
  if (!made) tricks.Record(made.error());
}

bool IsExists(Tricks& tricks, Value& path) {
  // Null has no last character to test; any other value is tested through its text form, and only a
  // value that loses a separator is rewritten (as text).
  if (!path.IsNull()) {
    Outcome<Text> text = TextOf(path);
    if (!text) return Fail(tricks, text.error());
    Text trimmed = text.value();
    if (TrimSlash(trimmed).size() != text.value().size()) path = Value(std::move(trimmed));
  }
  Outcome<Text> checked = TextOf(path);
  if (!checked) return Fail(tricks, checked.error());
  Outcome<std::int64_t> length = tricks.Files().QueryLength(checked.value());
  if (!length) return Fail(tricks, length.error());
  return length.value() >= 0;
}

bool DeleteFromDisk(Tricks& tricks, const Value& pattern) {
  Outcome<Text> text = TextOf(pattern);
  if (!text) return Fail(tricks, text.error());
  Status deleted = tricks.Files().DeleteMatching(text.value());
  if (!deleted) return Fail(tricks, deleted.error());
  return true;
}

bool CopyFileTo(Tricks& tricks, const Value& destination, Value& source) {
  if (!IsExists(tricks, source)) {
    tricks.RecordWithoutEvent({failure::kSourceMissing, Text(failure::kSourceMissingText), {}});
    return false;
  }
  Outcome<Text> destination_text = TextOf(destination);
  if (!destination_text) return Fail(tricks, destination_text.error());
  Outcome<Text> source_text = TextOf(source);
  if (!source_text) return Fail(tricks, source_text.error());
  // Copying a file onto itself, under any spelling, is refused by the reader's Copy: only the file
  // system can tell that two paths name one file.
  Status copied = tricks.Files().CopyOne(source_text.value(), destination_text.value());
  if (!copied) return Fail(tricks, copied.error());
  return true;
}

}  // namespace pallwick

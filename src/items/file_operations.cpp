#include "items/file_operations.h"

#include "component/failures.h"
#include "component/file_system.h"

namespace pallwick {

namespace {

// A failure that ends the operation: it is recorded and announced, and the operation answers False.
bool Fail(Tricks& tricks, const ErrorRecord& failure) {
  tricks.Record(failure);
  return false;
}

}  // namespace

void CreateNewDirectory(Tricks& tricks, const Value& strDirName) {
  Outcome<Text> path = TextOf(strDirName);
  Status made = path ? tricks.Files().MakeDirectory(path.value()) : Status(path.error());
  if (!made) tricks.Record(made.error());
}

bool IsExists(Tricks& tricks, Value& strPath) {
  // Null has no last character to test; any other value is tested through its text form, and only a
  // value that loses a separator is rewritten (as text).
  if (!strPath.IsNull()) {
    Outcome<Text> text = TextOf(strPath);
    if (!text) return Fail(tricks, text.error());
    Text trimmed = text.value();
    if (TrimSlash(trimmed).size() != text.value().size()) strPath = Value(std::move(trimmed));
  }
  Outcome<Text> path = TextOf(strPath);
  if (!path) return Fail(tricks, path.error());
  Outcome<std::int64_t> length = tricks.Files().QueryLength(path.value());
  if (!length) return Fail(tricks, length.error());
  return length.value() >= 0;
}

bool DeleteFromDisk(Tricks& tricks, const Value& strFiles) {
  Outcome<Text> pattern = TextOf(strFiles);
  if (!pattern) return Fail(tricks, pattern.error());
  Status deleted = tricks.Files().DeleteMatching(pattern.value());
  if (!deleted) return Fail(tricks, deleted.error());
  return true;
}

bool CopyFileTo(Tricks& tricks, const Value& dstFile, Value& srcFile) {
  if (!IsExists(tricks, srcFile)) {
    tricks.RecordWithoutEvent({failure::kSourceMissing, Text(failure::kSourceMissingText), {}});
    return false;
  }
  Outcome<Text> destination = TextOf(dstFile);
  if (!destination) return Fail(tricks, destination.error());
  Outcome<Text> source = TextOf(srcFile);
  if (!source) return Fail(tricks, source.error());
  // Copying a file onto itself, under any spelling, is refused by the reader's Copy: only the file
  // system can tell that two paths name one file.
  Status copied = tricks.Files().CopyOne(source.value(), destination.value());
  if (!copied) return Fail(tricks, copied.error());
  return true;
}

}  // namespace pallwick

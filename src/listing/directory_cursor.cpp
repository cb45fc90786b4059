#include "listing/directory_cursor.h"

namespace pallwick {

Text DirectoryCursor::BaseOf(Tricks& tricks, const Value& path) {
  Outcome<Text> base = Join(path, u"\\", Value());
  if (!base) {
    tricks.Record(base.error());
    return Text();
  }
  return std::move(base).value();
}

void DirectoryCursor::Start(Tricks& tricks) {
  FileSystem& files = tricks.Files();
  Outcome<Text> first = files.ListFirst(base_, mask::kFilesAndDirectories);
  if (!first) {
    tricks.Record(first.error());
    return;
  }
  own_ = files.CurrentListing();
  name_ = std::move(first).value();
}

void DirectoryCursor::Reposition(Tricks& tricks) {
  // A listing was kept whenever there is an entry to come back to: Start keeps it with the first name.
  name_ = tricks.Files().Resume(own_, position_);
}

void DirectoryCursor::Advance(Tricks& tricks) {
  Outcome<Text> next = tricks.Files().ListNext();
  if (!next) {
    name_.clear();
    tricks.Record(next.error());
    return;
  }
  name_ = std::move(next).value();
  ++position_;
}

}  // namespace pallwick

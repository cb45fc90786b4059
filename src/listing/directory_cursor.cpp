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
  FileSystem& files = tricks.Files();
  if (own_) {
    name_ = files.Resume(own_, position_);
    return;
  }
  // A file system that kept no listing for us: restart and step forward with the live services.
  Outcome<Text> first = files.ListFirst(base_, mask::kFilesAndDirectories);
  if (first)
    name_ = std::move(first).value();
  else
    tricks.Record(first.error());
  for (std::size_t skip = 2; skip <= position_; ++skip) {
    Outcome<Text> next = files.ListNext();
    if (next)
      name_ = std::move(next).value();
    else
      tricks.Record(next.error());
  }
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

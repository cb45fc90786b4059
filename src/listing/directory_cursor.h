#pragma once
// One directory's place in the shared enumeration (mask 16), as the walker and DirScanSimple keep it
// across the steps that move that enumeration elsewhere: a descent, or an event handler that starts a
// listing of its own. The cursor keeps the listing its own ListFirst read, so putting the enumeration
// back on the entry just handled costs no second read of the directory.

#include <cstddef>
#include <memory>

#include "component/tricks.h"

namespace pallwick {

class DirectoryCursor {
 public:
  // The base text of a directory path: the path and "\" (Null joins as empty, so it names the root
  // of the current drive). A path without a text form is recorded and gives an empty base text.
  static Text BaseOf(Tricks& tricks, const Value& path);

  explicit DirectoryCursor(Text base) : base_(std::move(base)) {}

  // Lists the directory; a failure is recorded and leaves nothing to list.
  void Start(Tricks& tricks);
  // True once the listing is exhausted, or has ended on a failure.
  bool Ended() const { return name_.empty(); }
  bool OnDotEntry() const { return name_ == u"." || name_ == u".."; }
  Text FullPath() const { return base_ + name_; }

  // Puts the shared enumeration back on the entry just handled, as if the listing had been restarted
  // and stepped forward to it.
  void Reposition(Tricks& tricks);
  // Steps to the next entry. A failure is recorded and ends the listing: stepping on would hand out
  // the same name again, for ever if the service keeps failing.
  void Advance(Tricks& tricks);

 private:
  Text base_;
  std::shared_ptr<const Listing> own_;  // what this directory's ListFirst read
  Text name_;                           // the entry being handled
  std::size_t position_ = 1;            // its 1-based position, "." and ".." and files included
};

}  // namespace pallwick

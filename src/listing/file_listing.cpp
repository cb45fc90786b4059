#include "listing/file_listing.h"

#include "listing/list_additions.h"
#include "listing/list_emptying.h"

namespace pallwick {

void FileScanSimple(Tricks& tricks, Value& directory, const Value& filter) {
  tricks.NormalisePathArgument(directory);
  const Value filter_at_start = filter;  // as it stood at the start, whatever a handler does to it later
  Text pattern;
  if (Outcome<Text> joined = Join(directory, u"\\", filter_at_start))
    pattern = std::move(joined).value();
  else
    tricks.Record(joined.error());

  FileSystem& files = tricks.Files();
  Outcome<Text> first = files.ListFirst(pattern, mask::kFiles);
  if (!first) {
    tricks.Record(first.error());
    return;
  }
  // The shared enumeration is taken as it stands: if an event handler started a listing of its own,
  // ListNext goes on with that one.
  for (Text name = std::move(first).value(); !name.empty();) {
    AppendFileEntry(tricks, directory, name);  // a path that cannot be added is lost alone
    Outcome<Text> next = files.ListNext();
    if (!next) {
      // Going on would add the same name again, for ever if the service keeps failing.
      tricks.Record(next.error());
      return;
    }
    name = std::move(next).value();
  }
}

void CleanFileList(Tricks& tricks) { EmptyInPlace(tricks, &Tricks::FileList); }

}  // namespace pallwick

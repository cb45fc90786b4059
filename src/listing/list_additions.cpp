#include "listing/list_additions.h"

namespace pallwick {

void AddKeyedPath(Tricks& tricks, Collection& list, const Text& path) {
  Status added = list.Add(Value(path), path);
  if (!added) tricks.Record(added.error());
}

bool AppendFileEntry(Tricks& tricks, const Value& directory, const Text& name) {
  Outcome<Text> entry = Join(directory, u"\\", Value(name));
  if (!entry) {
    tricks.Record(entry.error());
    return false;
  }
  Status added = tricks.FileList()->Add(Value(std::move(entry).value()), std::nullopt);
  if (!added) {
    tricks.Record(added.error());
    return false;
  }
  return true;
}

}  // namespace pallwick

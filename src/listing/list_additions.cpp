#include "listing/list_additions.h"

namespace pallwick {

void AddKeyedPath(Tricks& tricks, Collection& list, const Text& path) {
  Status added = list.Add(Value(path), path);
  if (!added) tricks.Record(added.error());
}

bool AppendFileEntry(Tricks& tricks, const Value& directory, const Text& name) {
  Text entry;
  // One allocation for the whole entry in the common case of a directory held as text.
  if (const Text* text = directory.AsText()) entry.reserve(text->size() + 1 + name.size());
  if (Status joined = AppendJoinOperand(entry, directory); !joined) {
    tricks.Record(joined.error());
    return false;
  }
  entry += u'\\';
  entry += name;
  Status added = tricks.FileList()->Add(Value(std::move(entry)), std::nullopt);
  if (!added) {
    tricks.Record(added.error());
    return false;
  }
  return true;
}

}  // namespace pallwick

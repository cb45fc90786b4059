#include "listing/list_additions.h"

namespace pallwick {

void AddKeyedPath(Tricks& tricks, Collection& list, const Text& path) {
  Status added = list.AddPathKeyedByItself(path);
  if (!added) tricks.Record(added.error());
}

bool AppendFileEntry(Tricks& tricks, const Value& directory, const Text& name) {
  Text converted;
  const Text* text = directory.AsText();
  if (!text) {
    if (Status joined = AppendJoinOperand(converted, directory); !joined) {
      tricks.Record(joined.error());
      return false;
    }
    text = &converted;
  }
  Status added = tricks.FileList()->AddListedPath(*text, name);
  if (!added) {
    tricks.Record(added.error());
    return false;
  }
  return true;
}

}  // namespace pallwick

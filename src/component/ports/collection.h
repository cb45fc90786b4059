#pragma once
// What the operations call on a keyed collection (DirList, FileList, SubDirList). The component's own
// collection implements it; so does the automation layer's adapter for a collection a client assigned.

#include <cstdint>
#include <optional>
#include <utility>

#include "component/base/outcome.h"
#include "component/base/value.h"

namespace pallwick {

class Collection {
 public:
  virtual ~Collection() = default;
  // Appends `item` at the end, tied to `key` when one is given; a key already present fails (457)
  // and adds nothing.
  virtual Status Add(Value item, const std::optional<Text>& key) = 0;
  // Appends the path directory + "\" + name without a key, as the listings add what they list. The
  // component's own collection keeps it compactly and makes its text when it is read.
  virtual Status AddListedPath(const Text& directory, const Text& name) {
    Text path;
    path.reserve(directory.size() + 1 + name.size());
    path += directory;
    path += u'\\';
    path += name;
    return Add(Value(std::move(path)), std::nullopt);
  }
  // Appends `path` tied to itself as its key, as the walk adds the directories it finds; a key
  // already present fails (457) and adds nothing. The component's own collection keeps the path
  // compactly, as it keeps a listed path, and folds it as a key only when comparing it.
  virtual Status AddPathKeyedByItself(const Text& path) { return Add(Value(path), path); }
  // The element at a 1-based position; outside 1..Count fails (9).
  virtual Outcome<Value> Item(std::int32_t position) = 0;
  virtual Outcome<std::int32_t> Count() = 0;
  // Removes the element at a 1-based position; the ones after it move down by one.
  virtual Status Remove(std::int32_t position) = 0;
  // Whether its calls run a client's code, which may change the tree or list elsewhere.
  virtual bool RunsClientCode() const { return false; }
};

}  // namespace pallwick

#pragma once
// What the other side of a tree action holds for a directory of the walked side: the destination of
// a copy, the source of a mirror's purge. Known only from a listing read whole: a directory whose
// listing failed is neither present nor missing.

#include <optional>
#include <vector>

#include "component/ports/directory_reader.h"

namespace pallwick::actions {

enum class Presence {
  kUnknown,  // not asked yet
  kMissing,  // its parent's complete listing has no such directory
  kPresent,  // read whole
  kPlanned,  // a dry run would have made it
  kBroken,   // could not be read or made: nothing is decided below it
};

struct Counterpart {
  Presence presence = Presence::kUnknown;
  std::vector<ListedEntry> entries;  // in the reader's case order, without "." and ".."
};

// Reads the directory at `path` whole: present, missing (53, 76), or the failure.
Outcome<Counterpart> ReadCounterpart(DirectoryReader& reader, const Text& path);

// The entry called `name`, with its facts (asked of the reader when the listing has none).
std::optional<EntryFacts> FindEntry(DirectoryReader& reader, const Counterpart& in, const Text& directory_path,
                                    const Text& name);

// The number of entries of the directory at `path`, "." and ".." left out.
Outcome<std::size_t> CountEntries(DirectoryReader& reader, const Text& path);

}  // namespace pallwick::actions

#pragma once
// What a tree action refuses before it touches anything: a destination inside its root or the root
// itself, a root inside the destination of a mirror, and cleaning a folder that must never be
// cleaned. Each is decided on where the paths lead, as the platform resolves them.

#include <optional>

#include "component/base/outcome.h"
#include "component/ports/directory_reader.h"
#include "component/ports/tree_writer.h"

namespace pallwick::actions {

// Whether `inner` is `outer` or lies below it; both resolved, compared with the platform's case folding.
bool Within(const Text& inner, const Text& outer, const DirectoryReader& folding);

// The refusal of copying or moving `root` to `destination`; `purge` also refuses the root inside the
// destination, and a destination that may not be cleaned.
std::optional<ErrorRecord> RefusedTransfer(TreeWriter& writer, const DirectoryReader& folding, const Text& root,
                                           const Text& destination, bool purge);

// The refusal of deleting what lies below `root`.
std::optional<ErrorRecord> RefusedCleaning(TreeWriter& writer, const Text& root);

}  // namespace pallwick::actions

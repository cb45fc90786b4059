#pragma once
// Copy, move and delete of a tree by a Scan's settings. What the walk reports is acted on; a
// destination is compared before it is replaced; nothing is removed on incomplete knowledge. A
// refusal (a loop, a folder that may not be cleaned) fails the call before anything is touched;
// any other failure is raised through the events and the work goes on, except out of memory, which
// ends it (7).

#include "actions/tree_ports.h"
#include "actions/tree_settings.h"

namespace pallwick::actions {

// Each file the settings report under `root` to the same relative path under `destination`; with
// `purge`, afterwards, what the same settings report under `destination` and `root` does not have
// is removed.
Outcome<TreeCounts> CopyTree(const TreePorts& ports, const TreeSettings& settings, const Text& root,
                             const Text& destination);
// As CopyTree (without purge), each source removed once its copy is complete, renamed instead on one
// volume; the directories the move left empty are removed, never the root.
Outcome<TreeCounts> MoveTree(const TreePorts& ports, const TreeSettings& settings, const Text& root,
                             const Text& destination);
// Each file the settings report, and with Kind 2 or 3 each reported directory once empty; a link is
// removed as a link, never entered.
Outcome<TreeCounts> DeleteTree(const TreePorts& ports, const TreeSettings& settings, const Text& root);

}  // namespace pallwick::actions

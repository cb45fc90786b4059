#pragma once
// Emptying one of the object's collections in place, one entry at a time from the front.

#include <memory>

#include "component/tricks.h"

namespace pallwick {

// Which member to empty: Tricks::DirList, Tricks::FileList or Tricks::SubDirList.
using ListMember = std::shared_ptr<Collection> (Tricks::*)();

// While the count is above 0, removes position 1, fetching the member afresh at every step. A failed
// count goes on with the removal, a failed removal with the next count.
void EmptyInPlace(Tricks& tricks, ListMember member);

}  // namespace pallwick

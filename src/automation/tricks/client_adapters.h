#pragma once
// The collection or description a client assigns to DirList, FileList or ThisItem. One of ours, known
// by its pointer, is used directly; any other object with that interface (made by the client, say) is
// used through its IDispatch, and its failures reach the failure policy with the platform's numbering.

#include <unknwn.h>

#include <memory>

#include "component/ports/item_desc.h"
#include "component/ports/collection.h"

namespace pallwick::automation {

// Null when `object` has no Collection interface.
std::shared_ptr<Collection> CollectionFromClient(IUnknown* object);
// Null when `object` has no _ItemDesc interface.
std::shared_ptr<ItemDesc> ItemDescFromClient(IUnknown* object);

}  // namespace pallwick::automation

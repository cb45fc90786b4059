#pragma once
// The objects a Tricks object makes, as plain core objects: keyed collections and item records.

#include <memory>

#include "component/item_desc.h"
#include "component/keyed_collection.h"
#include "component/object_factory.h"

namespace pallwick::testing {

class PlainObjects final : public ObjectFactory {
 public:
  std::shared_ptr<Collection> NewCollection() override { return std::make_shared<KeyedCollection>(); }
  std::shared_ptr<ItemDesc> NewItemDesc() override { return std::make_shared<ItemRecord>(); }
};

}  // namespace pallwick::testing

#pragma once
// The objects a Tricks object makes, as plain core objects: keyed collections and item records; and
// a client's opaque value.

#include <memory>
#include <utility>

#include "component/ports/item_desc.h"
#include "component/collection/keyed_collection.h"
#include "component/ports/object_factory.h"
#include "component/base/outcome.h"
#include "component/base/value.h"

namespace pallwick::testing {

class PlainObjects final : public ObjectFactory {
 public:
  std::shared_ptr<Collection> NewCollection() override { return std::make_shared<KeyedCollection>(); }
  std::shared_ptr<ItemDesc> NewItemDesc() override { return std::make_shared<ItemRecord>(); }
};

// An opaque client value (a number, an array, an object) whose conversion to text gives a chosen
// text, or fails.
class OpaqueText final : public OpaqueValue {
 public:
  explicit OpaqueText(Outcome<Text> text) : text_(std::move(text)) {}
  Outcome<Text> TextForm() const override { return text_; }

 private:
  Outcome<Text> text_;
};

}  // namespace pallwick::testing

#pragma once
// The objects a Tricks object makes, as plain core objects: keyed collections and item records; and
// a client's opaque value.

#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "component/ports/item_desc.h"
#include "component/collection/keyed_collection.h"
#include "component/ports/object_factory.h"
#include "component/base/outcome.h"
#include "component/base/value.h"

namespace pallwick::testing {

// A keyed collection whose memory runs out after a number of additions: each addition past them
// throws std::bad_alloc, as the collection's own allocations do when memory is short, and adds nothing.
class CollectionWithLimit final : public Collection {
 public:
  explicit CollectionWithLimit(std::size_t room) : room_(room) {}

  Status Add(Value item, const std::optional<Text>& key) override {
    Take();
    return list_.Add(std::move(item), key);
  }
  Status AddListedPath(const Text& directory, const Text& name) override {
    Take();
    return list_.AddListedPath(directory, name);
  }
  Outcome<Value> Item(std::int32_t position) override { return list_.Item(position); }
  Outcome<std::int32_t> Count() override { return list_.Count(); }
  Status Remove(std::int32_t position) override { return list_.Remove(position); }

 private:
  void Take() {
    if (room_ == 0) throw std::bad_alloc();
    --room_;
  }

  KeyedCollection list_;
  std::size_t room_;
};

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

#pragma once
// The description of one file-system item (ThisItem): four values, no behaviour of their own.

#include <array>
#include <cstddef>

#include "component/base/outcome.h"
#include "component/base/value.h"

namespace pallwick {

enum class ItemField : std::size_t { FullName, ItemSize, Attr, LastModified };

class ItemDesc {
 public:
  virtual ~ItemDesc() = default;
  virtual Outcome<Value> Get(ItemField field) = 0;
  virtual Status Set(ItemField field, const Value& value) = 0;
};

// The component's own ItemDesc: every member starts Empty.
class ItemRecord final : public ItemDesc {
 public:
  Outcome<Value> Get(ItemField field) override { return fields_[static_cast<std::size_t>(field)]; }
  Status Set(ItemField field, const Value& value) override {
    fields_[static_cast<std::size_t>(field)] = value;
    return Succeeded();
  }

 private:
  std::array<Value, 4> fields_;
};

}  // namespace pallwick

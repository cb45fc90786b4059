#pragma once
// Where the Tricks object gets the empty objects its reference members are created with, and how it
// announces ErrorEvent. The automation layer supplies COM objects and connection points; the unit
// tests supply plain ones.

#include <memory>

#include "component/ports/item_desc.h"
#include "component/ports/collection.h"

namespace pallwick {

class ObjectFactory {
 public:
  virtual ~ObjectFactory() = default;
  virtual std::shared_ptr<Collection> NewCollection() = 0;
  virtual std::shared_ptr<ItemDesc> NewItemDesc() = 0;
};

class ErrorEventSink {
 public:
  virtual ~ErrorEventSink() = default;
  // Delivered synchronously: every connected sink has returned when this returns.
  virtual void ErrorEvent() = 0;
};

}  // namespace pallwick

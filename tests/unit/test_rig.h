#pragma once
// A Tricks object over the in-memory file system, with plain collections and an event sink that
// counts ErrorEvents, keeps what the error properties held at each one, and can run a handler inside
// the event (to call back into the object).

#include <functional>
#include <memory>
#include <vector>

#include "component/tricks.h"
#include "platform/keyed_collection.h"
#include "platform/memory/memory_file_system.h"

namespace pallwick::testing {

class PlainObjects final : public ObjectFactory {
 public:
  std::shared_ptr<Collection> NewCollection() override { return std::make_shared<KeyedCollection>(); }
  std::shared_ptr<ItemDesc> NewItemDesc() override { return std::make_shared<ItemRecord>(); }
};

class CountingEvents final : public ErrorEventSink {
 public:
  struct Seen {
    std::int16_t number;
    Text description;
    Text source;
  };
  void ErrorEvent() override {
    seen.push_back({tricks->ErrorNum, tricks->ErrorDesc, tricks->ErrorSrc});
    if (handler) handler();
  }
  std::size_t count() const { return seen.size(); }

  Tricks* tricks = nullptr;
  std::vector<Seen> seen;
  std::function<void()> handler;  // runs inside each event
};

// An opaque client value (a number, an array, an object) with a chosen text form.
class FakeOpaque final : public OpaqueValue {
 public:
  explicit FakeOpaque(Outcome<Text> text) : text_(std::move(text)) {}
  Outcome<Text> TextForm() const override { return text_; }

 private:
  Outcome<Text> text_;
};

inline Value OpaqueWithText(const Text& text) { return Value(Value::Opaque(std::make_shared<FakeOpaque>(text))); }
// An object without a value, an array: no text form (13).
Value OpaqueWithoutText();

struct Rig {
  Rig() { events.tricks = &tricks; }
  MemoryFileSystem fs;
  PlainObjects objects;
  CountingEvents events;
  Tricks tricks{fs, objects, events};

  // The texts of a collection, in order.
  static std::vector<Text> Texts(Collection& list);
};

}  // namespace pallwick::testing

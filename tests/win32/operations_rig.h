#pragma once
// A Tricks object over the real Win32 file system, with plain collections and a sink that keeps the
// failure number of every ErrorEvent, working in a scratch tree of its own.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "component/item_desc.h"
#include "component/tricks.h"
#include "platform/keyed_collection.h"
#include "platform/win32/win32_file_system.h"
#include "temp_tree.h"

namespace pallwick {

inline void PrintTo(const Value& value, std::ostream* os) {
  if (value.IsEmpty()) *os << "Empty";
  else if (value.IsNull()) *os << "Null";
  else if (const Text* text = value.AsText()) *os << "Text " << ::testing::PrintToString(*text);
  else if (const std::int32_t* number = value.AsInt32()) *os << "Int32 " << *number;
  else if (const double* real = value.AsDouble()) *os << "Double " << *real;
  else if (const Date* date = value.AsDate()) *os << "Date " << date->serial;
  else *os << "Opaque";
}

namespace win32::testing {

using Texts = std::vector<Text>;
using Numbers = std::vector<std::int16_t>;

class PlainObjects final : public ObjectFactory {
 public:
  std::shared_ptr<Collection> NewCollection() override { return std::make_shared<KeyedCollection>(); }
  std::shared_ptr<ItemDesc> NewItemDesc() override { return std::make_shared<ItemRecord>(); }
};

class NumberedEvents final : public ErrorEventSink {
 public:
  void ErrorEvent() override { numbers.push_back(tricks->ErrorNum); }
  Tricks* tricks = nullptr;
  Numbers numbers;  // ErrorNum at each event, in order
};

struct OperationsRig {
  OperationsRig() { events.tricks = &tricks; }

  // The texts of a collection, in order.
  static Texts TextsOf(Collection& list) {
    Texts texts;
    const std::int32_t count = list.Count().value();
    for (std::int32_t i = 1; i <= count; ++i) {
      const Outcome<Value> item = list.Item(i);
      const Text* text = item.value().AsText();
      texts.push_back(text ? *text : Text(u"<not text>"));
    }
    return texts;
  }
  Texts DirList() { return TextsOf(*tricks.DirList()); }
  Texts FileList() { return TextsOf(*tricks.FileList()); }
  Value Member(ItemField field) { return tricks.ThisItem()->Get(field).value(); }

  TempTree tree;
  Win32FileSystem fs;
  PlainObjects objects;
  NumberedEvents events;
  Tricks tricks{fs, objects, events};
};

}  // namespace win32::testing
}  // namespace pallwick

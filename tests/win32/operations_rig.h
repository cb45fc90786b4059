#pragma once
// A Tricks object over the real Win32 file system, with plain collections and a sink that keeps the
// failure number of every ErrorEvent, working in a scratch tree of its own.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "component/tricks.h"
#include "support/plain_objects.h"
#include "support/temp_tree.h"
#include "support/value_printer.h"
#include "win32_file_system.h"

namespace pallwick {

namespace win32::testing {

using Texts = std::vector<Text>;
using Numbers = std::vector<std::int16_t>;

using pallwick::testing::PlainObjects;

class NumberedEvents final : public ErrorEventSink {
 public:
  void ErrorEvent() override { numbers.push_back(tricks->error_num); }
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

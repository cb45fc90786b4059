#pragma once
// A Tricks object over the in-memory reader, wrapped in the recording one, with plain collections and
// an event sink that counts ErrorEvents, keeps what the error properties held at each one, and can run a handler inside
// the event (to call back into the object).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "component/files/file_system.h"
#include "component/tricks.h"
#include "support/outcome_matchers.h"
#include "support/plain_objects.h"
#include "support/memory_reader.h"
#include "support/recording_reader.h"

namespace pallwick::testing {

class CountingEvents final : public ErrorEventSink {
 public:
  struct Seen {
    std::int16_t number;
    Text description;
    Text source;
  };
  void ErrorEvent() override {
    seen.push_back({tricks->error_num, tricks->error_desc, tricks->error_src});
    if (handler) handler();
  }
  std::size_t count() const { return seen.size(); }

  Tricks* tricks = nullptr;
  std::vector<Seen> seen;
  std::function<void()> handler;  // runs inside each event
};

inline Text Decimal(long long number) {
  const std::string digits = std::to_string(number);
  return Text(digits.begin(), digits.end());
}

inline Value OpaqueWithText(const Text& text) { return Value(Value::Opaque(std::make_shared<OpaqueText>(text))); }
// An object without a value, an array: no text form (13).
Value OpaqueWithoutText();

struct Rig {
  Rig() { events.tricks = &tricks; }
  MemoryReader tree;
  RecordingReader log{tree};
  FileSystem files{log};
  PlainObjects objects;
  CountingEvents events;
  Tricks tricks{files, objects, events};

  // Forgets the reader calls and the enumeration calls made so far.
  void ClearLog() {
    log.ClearLog();
    files.ClearTally();
  }

  // The texts of a collection, in order.
  static std::vector<Text> Texts(Collection& list);
};

}  // namespace pallwick::testing

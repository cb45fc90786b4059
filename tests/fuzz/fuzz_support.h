#pragma once
// What the fuzz targets share: texts and values decoded from the fuzzer's bytes, a Tricks object's
// surroundings without a disk, and a check that stops the run with a message when a property fails.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "component/files/file_system.h"
#include "component/tricks.h"
#include "component/base/value.h"
#include "support/memory_reader.h"
#include "support/recording_reader.h"
#include "support/plain_objects.h"

namespace pallwick::fuzz {

using testing::OpaqueText;

// A failed property is a finding: print it and abort so libFuzzer keeps the input.
inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

// Mostly characters that mean something to paths and patterns, so short inputs reach the
// interesting cases; a byte from 0xF0 on takes the next two bytes as any 16-bit code unit.
inline char16_t NextChar(FuzzedDataProvider& data) {
  static constexpr char16_t kAlphabet[] = {
      u'a', u'b', u'c', u'A', u'B', u'x', u'.', u'.', u'*', u'?', u'\\', u'/', u' ', u':', u'0', u'9',
      u'~', u'<', u'>', u'"', u'|', u'\0', u'\u00e9', u'\u00c9', u'\u00b5', u'\u039c', u'\u03c2',
      u'\u03a3', u'\u017f', u's', u'S', u'\u0131', u'I', u'\u00df', u'\u0416', u'\u0436', u'\xd800',
      u'\xdc00', u'\xffff',
  };
  const std::uint8_t byte = data.ConsumeIntegral<std::uint8_t>();
  if (byte >= 0xF0) return data.ConsumeIntegral<char16_t>();
  return kAlphabet[byte % std::size(kAlphabet)];
}

inline Text NextText(FuzzedDataProvider& data, std::size_t max_length) {
  Text text;
  const std::size_t length = data.ConsumeIntegralInRange<std::size_t>(0, max_length);
  while (text.size() < length && data.remaining_bytes() > 0) text.push_back(NextChar(data));
  return text;
}

// Any kind of value an argument can hold.
inline Value NextValue(FuzzedDataProvider& data, std::size_t max_length) {
  switch (data.ConsumeIntegralInRange<int>(0, 7)) {
    case 0: return Value();
    case 1: return Value(Null{});
    case 2: return Value(data.ConsumeIntegral<std::int32_t>());
    case 3: return Value(data.ConsumeFloatingPoint<double>());
    case 4: return Value(Date{data.ConsumeFloatingPoint<double>()});
    case 5: return Value(Value::Opaque(std::make_shared<OpaqueText>(NextText(data, max_length))));
    case 6: {
      ErrorRecord failure{data.ConsumeIntegral<std::int16_t>(), u"no text form", u"fuzz"};
      return Value(Value::Opaque(std::make_shared<OpaqueText>(failure)));
    }
    default: return Value(NextText(data, max_length));
  }
}

class CountingSink final : public ErrorEventSink {
 public:
  void ErrorEvent() override { ++count; }
  int count = 0;
};

// A Tricks object over the in-memory reader, its calls logged.
struct Surroundings {
  MemoryReader tree;
  RecordingReader log{tree};
  FileSystem files{log};
  testing::PlainObjects objects;
  CountingSink events;
  Tricks tricks{files, objects, events};
};

}  // namespace pallwick::fuzz

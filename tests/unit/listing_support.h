#pragma once
// What the listing suites share: the trees they walk, the failure numbers the sink saw, and the
// calls the listings cost.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

#include "component/base/failures.h"
#include "test_rig.h"
#include "support/value_printer.h"

namespace pallwick {

namespace testing {

using Service = RecordingReader::Service;
using Texts = std::vector<Text>;
using Numbers = std::vector<std::int16_t>;

// The failure numbers of the events raised so far, in order.
inline Numbers EventNumbers(const CountingEvents& events) {
  Numbers numbers;
  for (const auto& seen : events.seen) numbers.push_back(seen.number);
  return numbers;
}

// The listing calls the walker makes, counted as if it restarted each listing: a Resume at position p
// stands for the ListFirst and the p - 1 ListNext calls it saves.
inline std::size_t LogicalListingCalls(const Rig& rig) {
  const EnumerationTally& tally = rig.files.Tally();
  return tally.starts + tally.steps + tally.resumed_steps;
}

// The attribute reads made for one path.
inline std::size_t AttributeQueries(const Rig& rig, const Text& path) {
  std::size_t calls = 0;
  for (const auto& call : rig.log.Calls())
    if (call.service == Service::ReadAttributes && call.argument == path) ++calls;
  return calls;
}

// A start directory whose listing returns ".", "..", A, a file, B, where A holds only A1.
inline void AddExampleTree(MemoryReader& fs, const Text& start) {
  fs.AddDirectory(start + u"\\A\\A1");
  fs.AddFile(start + u"\\file.txt");
  fs.AddDirectory(start + u"\\B");
}

inline ErrorRecord Injected(std::int32_t number) { return Failure(number, u"injected"); }

// A collection of the client's that refuses to add the items it is told to (failure 70) and, when
// asked, every removal (failure 9): what a script might assign to DirList or FileList.
class StubbornCollection final : public Collection {
 public:
  std::set<Text> refused_items;
  bool refuse_removals = false;

  Status Add(Value item, const std::optional<Text>& key) override {
    if (const Text* text = item.AsText(); text && refused_items.count(*text)) return Failure(70, *text);
    return inner_.Add(std::move(item), key);
  }
  Outcome<Value> Item(std::int32_t position) override { return inner_.Item(position); }
  Outcome<std::int32_t> Count() override { return inner_.Count(); }
  Status Remove(std::int32_t position) override {
    if (refuse_removals) return Failure(failure::kSubscriptOutOfRange);
    return inner_.Remove(position);
  }

 private:
  KeyedCollection inner_;
};

// A client's collection that lies, as a careless or hostile one may: a fixed answer of Count or its
// failure (9), an entry without a text form at every position, or removals that answer success and
// keep the entry. Counts every call, so a loop that would never end shows as a large number.
class LyingCollection final : public Collection {
 public:
  std::optional<std::int32_t> count_answer;
  bool count_fails = false;
  bool items_without_text = false;
  bool removals_keep_entries = false;
  int calls = 0;
  static constexpr int kCallLimit = 100000;

  Status Add(Value item, const std::optional<Text>& key) override {
    ++calls;
    return inner_.Add(std::move(item), key);
  }
  Outcome<Value> Item(std::int32_t position) override {
    if (++calls > kCallLimit) return Failure(40000);  // beyond ErrorNum: escapes and ends the operation
    if (items_without_text) return OpaqueWithoutText();
    return inner_.Item(position);
  }
  Outcome<std::int32_t> Count() override {
    if (++calls > kCallLimit) return Failure(40000);
    if (count_fails) return Failure(failure::kSubscriptOutOfRange);
    return count_answer ? *count_answer : inner_.Count();
  }
  Status Remove(std::int32_t position) override {
    if (++calls > kCallLimit) return Failure(40000);
    return removals_keep_entries ? Succeeded() : inner_.Remove(position);
  }
  std::int32_t Size() { return inner_.Count().value(); }

 private:
  KeyedCollection inner_;
};

}  // namespace testing
}  // namespace pallwick

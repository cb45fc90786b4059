// The keyed collection against a plain vector: operations decoded from the input (Insert with
// Before or After by position or key, Get, Erase by position and by key, the Collection port's Add,
// Item, Remove and Count, the listings' AddListedPath and the walk's AddPathKeyedByItself among them,
// and bulk appends that cross the collection's internal blocks), each compared with what the vector
// says should happen.

#include <optional>
#include <vector>

#include "component/base/failures.h"
#include "component/names/case_folding.h"
#include "fuzz_support.h"

namespace {

using namespace pallwick;

// The key is kept as it was given; case is folded only when keys are compared.
struct Element {
  Value value;
  std::optional<Text> key;
};

// Says what the collection should hold by the plainest means, a search from the front, so that it
// shares none of the collection's indexing.
class Model {
 public:
  std::vector<Element> elements;

  std::optional<std::size_t> FindKey(const Text& key) const {
    // Keys are equal when their folded forms are, so "Ab" finds "aB". Elements without a key are
    // passed over, and as duplicates are refused, at most one element can match.
    const Text folded = FoldKeyCase(key);
    for (std::size_t i = 0; i < elements.size(); ++i)
      if (elements[i].key && FoldKeyCase(*elements[i].key) == folded) return i;
    return std::nullopt;
  }
  // The 0-based place an index names, or the failure number naming it must give.
  Outcome<std::size_t> Locate(const CollectionIndex& index) const {
    // Positions count from 1: with three elements, 1 gives 0 and 3 gives 2, while 0 and 4 fail.
    // Zero needs the test of its own, since it would pass the comparison with the size and then
    // become -1.
    if (const auto* position = std::get_if<std::int32_t>(&index)) {
      if (*position < 1 || static_cast<std::size_t>(*position) > elements.size())
        return Failure(failure::kSubscriptOutOfRange);
      return static_cast<std::size_t>(*position - 1);
    }
    const auto found = FindKey(std::get<Text>(index));
    if (!found) return Failure(failure::kInvalidArgument);
    return *found;
  }
};

// Makes each operation on the collection and on the model and compares the two. The collection is
// called first and the model changed last, so in between the model still tells what held before
// the call and can judge the answer.
class Run {
 public:
  explicit Run(FuzzedDataProvider& data) : data_(data) {}

  void Step() {
    // A new operation needs a higher upper bound as well as a case. Changing the bound also
    // changes what inputs saved earlier decode to.
    switch (data_.ConsumeIntegralInRange<int>(0, 9)) {
      case 0: Insert(); break;
      case 1: Get(); break;
      case 2: Erase(); break;
      case 3: AddThroughPort(); break;
      case 4: ItemThroughPort(); break;
      case 5: RemoveThroughPort(); break;
      case 6: BulkAppend(); break;
      case 7: AddListedPaths(); break;
      case 8: AddPathsKeyedByThemselves(); break;
      default: EmptyFromTheFront(); break;
    }
    // Cheap enough to check after every operation; the contents are left to CompareAll.
    fuzz::Require(list_.Size() == static_cast<std::int32_t>(model_.elements.size()), "Size is the model's");
    fuzz::Require(list_.Count().ok() && list_.Count().value() == list_.Size(), "Count is Size");
  }

  // Looks up every element by position, and by key where it has one, so a key still pointing at
  // its old place after an insert or removal in the middle is found.
  void CompareAll() {
    for (std::size_t i = 0; i < model_.elements.size(); ++i) {
      const Outcome<Value> item = list_.Item(static_cast<std::int32_t>(i + 1));
      fuzz::Require(item.ok() && item.value() == model_.elements[i].value, "every element is in the model's place");
      if (const auto& key = model_.elements[i].key) {
        const Outcome<Value> by_key = list_.Get(*key);
        fuzz::Require(by_key.ok() && by_key.value() == model_.elements[i].value, "every key finds its element");
      }
    }
  }

 private:
  // Few distinct keys, so duplicates and case variants come up often.
  Text SmallKey() { return fuzz::NextText(data_, 3); }
  Value NextItem() { return data_.ConsumeBool() ? Value(fuzz::NextText(data_, 8)) : Value(data_.ConsumeIntegral<std::int32_t>()); }
  // A key or a position, and either may name nothing, so the failing paths are reached too.
  CollectionIndex NextIndex() {
    if (data_.ConsumeBool()) return SmallKey();
    return NextPosition();
  }

  // A failed call must give one of the numbers that apply and change nothing.
  void RequireRefused(const Status& status, std::initializer_list<std::int32_t> allowed, std::size_t size_before) {
    // To be called only once the status is known to have failed, since its error is read here.
    // Only the size is compared; elements changed in place would show in CompareAll.
    bool listed = false;
    for (std::int32_t number : allowed) listed = listed || status.error().number == number;
    fuzz::Require(listed, "a refused call gives a failure that applies");
    fuzz::Require(list_.Size() == static_cast<std::int32_t>(size_before), "a refused call changes nothing");
  }

  void Insert() {
    const Value item = NextItem();
    std::optional<Text> key;
    if (data_.ConsumeBool()) key = SmallKey();
    std::optional<CollectionIndex> before, after;
    // 0 gives neither place, 1 Before, 2 After and 3 both, which must be refused.
    const int where = data_.ConsumeIntegralInRange<int>(0, 3);
    if (where == 1 || where == 3) before = NextIndex();
    if (where == 2 || where == 3) after = NextIndex();

    const std::size_t size_before = model_.elements.size();
    const Status status = list_.Insert(item, key, before, after);
    // Several reasons can hold at once, such as a duplicate key together with position 5 in a list
    // of three. Which one is reported is left to the collection, so any of them is accepted.
    std::vector<std::int32_t> reasons;
    std::size_t at = size_before;
    if (before && after) reasons.push_back(failure::kInvalidArgument);
    if (key && model_.FindKey(*key)) reasons.push_back(failure::kDuplicateKey);
    if (before || after) {
      // In a list a, b, c, Before 2 gives place 1 and After 2 gives 1 + 1 = 2, between b and c.
      // When both are given, the place worked out does not matter, because a reason to refuse is
      // already noted.
      const Outcome<std::size_t> target = model_.Locate(before ? *before : *after);
      if (!target)
        reasons.push_back(target.error().number);
      else
        at = target.value() + (after ? 1 : 0);
    }
    if (!reasons.empty()) {
      fuzz::Require(!status.ok(), "an insert that cannot be made fails");
      bool listed = false;
      for (std::int32_t number : reasons) listed = listed || status.error().number == number;
      fuzz::Require(listed, "a failed insert names one of its reasons");
      fuzz::Require(list_.Size() == static_cast<std::int32_t>(size_before), "a failed insert adds nothing");
      return;
    }
    fuzz::Require(status.ok(), "an insert that can be made succeeds");
    // With neither Before nor After, `at` is still the old size, so this appends.
    model_.elements.insert(model_.elements.begin() + static_cast<std::ptrdiff_t>(at), Element{item, key});
  }

  void Get() {
    const CollectionIndex index = NextIndex();
    const Outcome<Value> got = list_.Get(index);
    const Outcome<std::size_t> place = model_.Locate(index);
    fuzz::Require(got.ok() == place.ok(), "Get fails exactly where the model has no element");
    if (got.ok())
      fuzz::Require(got.value() == model_.elements[place.value()].value, "Get answers the model's element");
    else
      fuzz::Require(got.error().number == place.error().number, "Get's failure is 9 for a position, 5 for a key");
  }

  void Erase() {
    const CollectionIndex index = NextIndex();
    const std::size_t size_before = model_.elements.size();
    const Status status = list_.Erase(index);
    // The model still has the element here, so Locate answers for the state the collection was in
    // when it was called.
    const Outcome<std::size_t> place = model_.Locate(index);
    if (!place) {
      fuzz::Require(!status.ok(), "erasing what is not there fails");
      RequireRefused(status, {place.error().number}, size_before);
      return;
    }
    fuzz::Require(status.ok(), "erasing an element succeeds");
    model_.elements.erase(model_.elements.begin() + static_cast<std::ptrdiff_t>(place.value()));
  }

  void AddThroughPort() {
    const Value item = NextItem();
    std::optional<Text> key;
    if (data_.ConsumeBool()) key = SmallKey();
    const std::size_t size_before = model_.elements.size();
    const Status status = list_.Add(item, key);
    // The model has not taken the new element yet, so a key found here is one that was there
    // before Add.
    if (key && model_.FindKey(*key)) {
      fuzz::Require(!status.ok(), "a duplicate key fails");
      RequireRefused(status, {failure::kDuplicateKey}, size_before);
      return;
    }
    fuzz::Require(status.ok(), "Add appends");
    model_.elements.push_back({item, key});
  }

  void ItemThroughPort() {
    const std::int32_t position = NextPosition();
    const Outcome<Value> got = list_.Item(position);
    // A position is the only index used here, so the model can fail only for one out of range.
    const Outcome<std::size_t> place = model_.Locate(position);
    fuzz::Require(got.ok() == place.ok(), "Item fails exactly outside 1..Count");
    if (got.ok()) fuzz::Require(got.value() == model_.elements[place.value()].value, "Item answers the model's element");
  }

  void RemoveThroughPort() {
    const std::int32_t position = NextPosition();
    const std::size_t size_before = model_.elements.size();
    const Status status = list_.Remove(position);
    const Outcome<std::size_t> place = model_.Locate(position);
    if (!place) {
      fuzz::Require(!status.ok(), "removing outside 1..Count fails");
      RequireRefused(status, {failure::kSubscriptOutOfRange}, size_before);
      return;
    }
    fuzz::Require(status.ok(), "Remove takes the element out");
    model_.elements.erase(model_.elements.begin() + static_cast<std::ptrdiff_t>(place.value()));
  }

  std::int32_t NextPosition() {
    const std::int32_t size = static_cast<std::int32_t>(model_.elements.size());
    // Reaches past both ends: with three elements it gives -1 to 4, of which 1 to 3 are valid. In
    // an empty list every result is invalid.
    return data_.ConsumeIntegralInRange<std::int32_t>(-1, size + 1);
  }

  void BulkAppend() {
    const std::size_t count = data_.ConsumeIntegralInRange<std::size_t>(1, 700);
    const std::uint32_t first = data_.ConsumeIntegral<std::uint32_t>();
    for (std::size_t i = 0; i < count; ++i) {
      // The sum is made in unsigned arithmetic, where passing the top wraps round instead of being
      // undefined: 0xFFFFFFFF plus 1 gives 0. Neighbours get different numbers, so an element in
      // the wrong place is noticed.
      const Value item(static_cast<std::int32_t>(first + static_cast<std::uint32_t>(i)));
      fuzz::Require(list_.Add(item, std::nullopt).ok(), "Add without a key always appends");
      model_.elements.push_back({item, std::nullopt});
    }
  }

  // A run of paths in one directory, mostly the directory of the run before.
  void AddListedPaths() {
    // The directory is kept between steps, so runs in the same one can have other operations
    // between them.
    if (data_.ConsumeBool()) directory_ = fuzz::NextText(data_, 6);
    const std::size_t count = data_.ConsumeIntegralInRange<std::size_t>(1, 300);
    const Text stem = fuzz::NextText(data_, 12);
    for (std::size_t i = 0; i < count; ++i) {
      // Names are beginnings of the stem in changing lengths. A stem of 3 gives 3, 0, 1, 2, then 3
      // again, so empty and repeated names occur; an empty stem gives only empty names.
      const Text name = stem.substr(0, (stem.size() + i) % (stem.size() + 1));
      fuzz::Require(list_.AddListedPath(directory_, name).ok(), "a listed path always appends");
      // The separator is there even when the directory or the name is empty, and the element has
      // no key.
      model_.elements.push_back({Value(directory_ + u"\\" + name), std::nullopt});
    }
  }

  // A walk's run: each path below the one before or beside it, in a few short names, so that case
  // variants of a path, and of a client's key, come up.
  void AddPathsKeyedByThemselves() {
    Text path = data_.ConsumeBool() ? directory_ : SmallKey();
    const std::size_t count = data_.ConsumeIntegralInRange<std::size_t>(1, 40);
    for (std::size_t i = 0; i < count; ++i) {
      if (data_.ConsumeBool()) {  // beside it, not below
        const std::size_t up = path.rfind(u'\\');
        // Cuts the last part off, so that a\b becomes a, and the line that appends then makes
        // something like a\c. A path without a separator is emptied.
        path.resize(up == Text::npos ? 0 : up);
      }
      path += u"\\" + fuzz::NextText(data_, 2);
      if (data_.ConsumeIntegralInRange<int>(0, 7) == 0) path = SmallKey();  // no directory to keep apart
      const std::size_t size_before = model_.elements.size();
      const Status status = list_.AddPathKeyedByItself(path);
      // Asked before the path joins the model. A refused path is still the one the next round
      // builds on.
      if (model_.FindKey(path)) {
        fuzz::Require(!status.ok(), "a path whose key is there fails");
        RequireRefused(status, {failure::kDuplicateKey}, size_before);
        continue;
      }
      fuzz::Require(status.ok(), "a new path keyed by itself appends");
      // The path is both value and key, so a later key that differs from it only in case is a
      // duplicate.
      model_.elements.push_back({Value(path), path});
    }
  }

  void EmptyFromTheFront() {
    // Anything from nothing to the whole list, so the collection is sometimes emptied and then
    // filled again by later steps.
    const std::size_t count = data_.ConsumeIntegralInRange<std::size_t>(0, model_.elements.size());
    for (std::size_t i = 0; i < count; ++i) {
      fuzz::Require(list_.Remove(1).ok(), "Remove(1) succeeds while elements are left");
      model_.elements.erase(model_.elements.begin());
    }
  }

  // Held by reference, so the provider must outlive the run and every operation takes its bytes
  // from the same stream.
  FuzzedDataProvider& data_;
  KeyedCollection list_;
  Model model_;
  Text directory_;
};

}  // namespace

// Each input gets a fresh collection and model, so a finding can be repeated from its bytes alone.
// The limit of 256 steps bounds the work, as a single bulk step can add 700 elements.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  Run run(data);
  for (int step = 0; data.remaining_bytes() > 0 && step < 256; ++step) {
    run.Step();
    // The full comparison walks the whole model, so it runs after the 32nd step, the 64th and so
    // on, and once more at the end for the steps left over.
    if (step % 32 == 31) run.CompareAll();
  }
  run.CompareAll();
  return 0;
}

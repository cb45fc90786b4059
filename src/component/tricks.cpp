#include "component/tricks.h"

#include <limits>

#include "component/base/failures.h"

namespace pallwick {

std::shared_ptr<ItemDesc> Tricks::ThisItem() {
  if (!this_item_) this_item_ = objects_.NewItemDesc();
  return this_item_;
}

ErrorRecord OverflowFailure() { return Failure(failure::kOverflow); }

void Tricks::RecordWithoutEvent(const ErrorRecord& failure) {
  if (failure.number < std::numeric_limits<std::int16_t>::min() ||
      failure.number > std::numeric_limits<std::int16_t>::max())
    throw EscapedFailure{OverflowFailure()};
  error_num = static_cast<std::int16_t>(failure.number);
  error_desc = failure.description;
}

void Tricks::Record(const ErrorRecord& failure) {
  RecordWithoutEvent(failure);
  error_src = failure.source;
  // A sink may change the tree or list elsewhere: from here on the call reads as it happens.
  files_.StopReadingAhead();
  // Raised before the call, so a sink that reads the count finds its own event in it.
  ++error_events_;
  events_.ErrorEvent();
}

// Memory may still be short: should even this record fail, std::bad_alloc leaves the call.
void Tricks::RecordOutOfMemory() { Record(Failure(failure::kOutOfMemory)); }

Text TrimSlash(Text& text) {
  if (!text.empty() && (text.back() == u'/' || text.back() == u'\\')) text.pop_back();
  return text;
}

void Tricks::NormalisePathArgument(Value& argument) {
  Outcome<Text> text = TextOf(argument);
  if (!text) {
    Record(text.error());
    return;
  }
  Text path = std::move(text).value();
  // Stored as text whatever it was: Empty becomes "", the integer 5 becomes "5", "C:\" becomes
  // "C:".
  argument = TrimSlash(path);
}

}  // namespace pallwick

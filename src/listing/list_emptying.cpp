#include "listing/list_emptying.h"

namespace pallwick {

void EmptyInPlace(Tricks& tricks, ListMember member) {
  // A failure that comes back at every attempt (a first entry that cannot be removed, a count that
  // cannot be read of a list already empty) would keep the loop going for ever. Every round that does
  // not end the loop either removes an entry or fails to, so two failed removals in a row, with no
  // entry removed in between, end it.
  int failed_removals = 0;
  while (failed_removals < 2) {
    Outcome<std::int32_t> count = (tricks.*member)()->Count();
    if (!count)
      tricks.Record(count.error());
    else if (count.value() <= 0)
      return;
    Status removed = (tricks.*member)()->Remove(1);
    if (removed) {
      failed_removals = 0;
    } else {
      ++failed_removals;
      tricks.Record(removed.error());
    }
  }
}

}  // namespace pallwick

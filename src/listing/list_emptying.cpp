#include "listing/list_emptying.h"

#include <optional>

#include "component/base/failures.h"

namespace pallwick {

void EmptyInPlace(Tricks& tricks, ListMember member) {
  // A collection that answers the same way at every attempt would keep the loop going for ever: a
  // first entry that cannot be removed, a count that cannot be read, or a count that does not fall
  // however many entries are removed (a client's collection can answer anything). Each round either
  // reads a lower count than the round before or fails to make progress; two such rounds in a row
  // end the loop. A count that stands still is recorded as the collection's own failures are, as a
  // count and positions that disagree.
  std::optional<std::int32_t> previous;
  int failed_removals = 0, failed_counts = 0, standing = 0;
  while (failed_removals < 2) {
    Outcome<std::int32_t> count = (tricks.*member)()->Count();
    if (!count) {
      tricks.Record(count.error());
      if (++failed_counts == 2) return;
    } else {
      failed_counts = 0;
      if (count.value() <= 0) return;
      standing = previous && count.value() >= *previous ? standing + 1 : 0;
      previous = count.value();
      if (standing == 2) {
        tricks.Record(Failure(failure::kSubscriptOutOfRange));
        return;
      }
    }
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

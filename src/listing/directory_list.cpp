#include "listing/directory_list.h"

#include <limits>

#include "component/base/failures.h"

#include "listing/directory_cursor.h"
#include "listing/list_additions.h"
#include "listing/list_emptying.h"
#include "component/files/read_ahead_scope.h"
#include "listing/walker.h"

namespace pallwick {

void DirScanRecursive(Tricks& tricks, Value& path) {
  tricks.NormalisePathArgument(path);
  ReadAheadScope ahead(tricks.Files(), tricks.DirList()->RunsClientCode());
  tricks.CallPrivate([&] { DirWalk(tricks, path, list_mode::kDirList); });
}

namespace {
// DirScanSimple's test: one look at the attributes, exactly 16 (so not 48); a failed look accepts.
bool IsPlainDirectory(Tricks& tricks, const Text& path) {
  Outcome<std::uint32_t> attributes = tricks.Files().QueryAttributes(path);
  if (!attributes) {
    tricks.Record(attributes.error());
    return true;
  }
  return attributes.value() == attribute::kDirectory;
}
}  // namespace

void DirScanSimple(Tricks& tricks, Value& path) {
  tricks.NormalisePathArgument(path);
  DirectoryCursor cursor(DirectoryCursor::BaseOf(tricks, path));
  cursor.Start(tricks);
  while (!cursor.Ended()) {
    if (!cursor.OnDotEntry()) {
      const Text path = cursor.FullPath();
      if (IsPlainDirectory(tricks, path)) {
        AddKeyedPath(tricks, *tricks.DirList(), path);
        // The recording of a failure may have let an event handler move the shared enumeration.
        cursor.Reposition(tricks);
      }
    }
    cursor.Advance(tricks);
  }
}

namespace {
// A failed test removes the entry; Unreadable is the failure to read the entry at all.
enum class Match { Yes, No, Failed, Unreadable };

// Whether `fragment` occurs in the entry at `position`, as the text test sees it. Null on either side
// matches nothing and is no failure.
Match Contains(Tricks& tricks, std::int32_t position, const Value& fragment) {
  if (fragment.IsNull()) return Match::No;
  Outcome<Value> entry = tricks.DirList()->Item(position);
  if (!entry) {
    tricks.Record(entry.error());
    return Match::Unreadable;
  }
  if (entry.value().IsNull()) return Match::No;
  Outcome<Text> haystack = TextOf(entry.value());
  if (!haystack) {
    tricks.Record(haystack.error());
    return Match::Failed;
  }
  Outcome<Text> needle = TextOf(fragment);
  if (!needle) {
    tricks.Record(needle.error());
    return Match::Failed;
  }
  // An empty text is found in any entry but an empty one.
  if (haystack.value().empty()) return Match::No;
  return haystack.value().find(needle.value()) != Text::npos ? Match::Yes : Match::No;
}
}  // namespace

std::int16_t RemoveFromDirList(Tricks& tricks, const Value& fragment) {
  std::int64_t removed = 0;
  std::int64_t bound = 0;  // a count that cannot be read leaves nothing to examine
  if (Outcome<std::int32_t> count = tricks.DirList()->Count())
    bound = count.value();
  else
    tricks.Record(count.error());

  // A client's collection may answer anything, so the loop also ends where a truthful one could not
  // go on: once it has let more entries be removed than it first counted and still counts more, or
  // at a position within its count where the entry can neither be read nor removed.
  std::int64_t taken = 0;
  bool removal_failed_here = false;
  for (std::int64_t index = 1; index <= bound; ++index) {
    Outcome<std::int32_t> count = tricks.DirList()->Count();
    if (!count) {
      tricks.Record(count.error());
      break;
    }
    if (index > count.value()) break;
    if (taken == bound) {
      tricks.Record(Failure(failure::kSubscriptOutOfRange));
      break;
    }
    const auto position = static_cast<std::int32_t>(index);
    const Match match = Contains(tricks, position, fragment);
    if (match == Match::No) {
      removal_failed_here = false;
      continue;
    }
    Status removal = tricks.DirList()->Remove(position);
    if (!removal) {
      tricks.Record(removal.error());
      if (match == Match::Unreadable) break;
      // A failed removal still counts and the same position is examined again; if that removal
      // fails too the entry is left where it is, since it would otherwise be tried for ever.
      if (removal_failed_here) {
        removal_failed_here = false;
        continue;
      }
      removal_failed_here = true;
    } else {
      removal_failed_here = false;
      ++taken;
    }
    --index;
    ++removed;
  }

  constexpr std::int16_t kMost = std::numeric_limits<std::int16_t>::max();
  if (removed > kMost) {
    tricks.Record(OverflowFailure());
    return kMost;
  }
  return static_cast<std::int16_t>(removed);
}

void CleanDirList(Tricks& tricks) { EmptyInPlace(tricks, &Tricks::DirList); }

}  // namespace pallwick

/*
 * Compares two files by time and then by size, and turns the result and the overwrite mode into a
 * yes or no that keeps its reason. Nothing is read or stored here.
 */
#include "actions/overwrite_decision.h"

#include <cmath>

#include "actions/tree_settings.h"

namespace pallwick::actions {

namespace {
constexpr double kMillisecondsPerDay = 86400000.0;

// The serial counts days, so 1.5 becomes 129600000; rounding keeps tiny floating-point differences
// from making equal times look newer or older.
std::int64_t Milliseconds(Date date) { return std::llround(date.serial * kMillisecondsPerDay); }
}  // namespace

std::string_view ReasonWord(Reason reason) {
  switch (reason) {
    case Reason::kMissing: return "missing";
    case Reason::kNewer: return "newer";
    case Reason::kDifferent: return "different";
    case Reason::kSame: return "same";
    case Reason::kOlder: return "older";
    case Reason::kExtra: return "extra";
    case Reason::kFilter: return "filter";
  }
  return "";
}

Reason Compared(const FileFacts& source, const std::optional<FileFacts>& destination) {
  if (!destination) return Reason::kMissing;
  const std::int64_t from = Milliseconds(source.modified);
  const std::int64_t to = Milliseconds(destination->modified);
  if (from > to) return Reason::kNewer;
  if (from < to) return Reason::kOlder;
  // Size matters only once the times are equal, so a larger but older source is still kOlder.
  return source.size == destination->size ? Reason::kSame : Reason::kDifferent;
}

OverwriteDecision DecideOverwrite(std::int32_t mode, const FileFacts& source,
                                  const std::optional<FileFacts>& destination) {
  const Reason reason = Compared(source, destination);
  if (reason == Reason::kMissing) return {true, reason};
  switch (mode) {
    case overwrite::kWhenNewer: return {reason == Reason::kNewer, reason};
    // An older source counts as different too, so this mode can replace a newer destination.
    case overwrite::kWhenDifferent: return {reason != Reason::kSame, reason};
    case overwrite::kAlways: return {true, reason};
    // With any other mode only missing files are copied.
    default: return {false, reason};
  }
}

}  // namespace pallwick::actions

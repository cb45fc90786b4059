#pragma once
// Whether a file is copied over what its destination holds, and why: a pure rule over the two
// files' facts, the same in a dry run as in the real one.

#include <cstdint>
#include <optional>
#include <string_view>

#include "component/base/value.h"

namespace pallwick::actions {

enum class Reason { kMissing, kNewer, kDifferent, kSame, kOlder, kExtra, kFilter };

// The word the action log writes for a reason.
std::string_view ReasonWord(Reason reason);

struct FileFacts {
  std::int64_t size = 0;
  Date modified;
};

struct OverwriteDecision {
  bool copy = false;
  Reason reason = Reason::kMissing;
  bool operator==(const OverwriteDecision&) const = default;
};

// How the source stands against the destination: missing, newer, older, or, at the same time, the
// same or different by size. Times are compared to the millisecond, as far as a copy keeps them.
Reason Compared(const FileFacts& source, const std::optional<FileFacts>& destination);

// `mode` is one of overwrite::k*.
OverwriteDecision DecideOverwrite(std::int32_t mode, const FileFacts& source,
                                  const std::optional<FileFacts>& destination);

}  // namespace pallwick::actions

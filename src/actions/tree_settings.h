#pragma once
// What one copy, move or delete of a tree does: the Scan walk's settings, and how the action treats
// what it finds at the destination, what it may retry, and what it leaves.

#include <cstdint>

#include "component/base/outcome.h"
#include "scan/scan_walk.h"

namespace pallwick::actions {

namespace overwrite {
inline constexpr std::int32_t kNever = 0;
inline constexpr std::int32_t kWhenNewer = 1;
inline constexpr std::int32_t kWhenDifferent = 2;
inline constexpr std::int32_t kAlways = 3;
}  // namespace overwrite

// What a tree action adds to the walk's settings.
struct TreeRules {
  bool what_if = false;                  // decide everything, change nothing
  std::int32_t overwrite = overwrite::kWhenDifferent;
  bool purge = false;                    // a copy also removes what the destination has and the root not
  bool remove_empty_directories = false; // a delete also removes the directories it left empty
  std::int32_t retries = 2;              // tries after the first, for a file in use only
  std::int32_t retry_wait_ms = 500;
};

struct TreeSettings : TreeRules {
  scan::Settings walk;
};

// Each setting's check, made when a client assigns it: a clear failure (5), the old value kept.
namespace check {
Status Overwrite(std::int32_t mode);
Status Retries(std::int32_t retries);
Status RetryWait(std::int32_t milliseconds);
}  // namespace check

}  // namespace pallwick::actions

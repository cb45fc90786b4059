#pragma once
// What a tree action did, as counts only: they stay the same size however many files it changed.

#include <cstdint>

namespace pallwick::actions {

// What an action did (or, with WhatIf, would have done).
struct TreeCounts {
  double files_done = 0;
  double bytes_done = 0;
  double files_skipped = 0;
  double directories_created = 0;
  double directories_removed = 0;
  double files_purged = 0;
  std::uint64_t failures = 0;
  std::uint64_t retries = 0;  // tries after the first of files in use
  bool cancelled = false;
  bool finished = false;  // everything decided and done, not cancelled nor cut short
};

}  // namespace pallwick::actions

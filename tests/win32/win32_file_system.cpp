/*
 * Drains one enumeration into a sorted list: an empty name ends it, while an error adds a test
 * failure and still returns the names gathered so far.
 */
#include "win32_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pallwick::win32::testing {

std::vector<Text> ListAll(FileSystem& fs, const Text& pattern, std::uint16_t mask) {
  std::vector<Text> names;
  Outcome<Text> name = fs.ListFirst(pattern, mask);
  while (name && !name.value().empty()) {
    names.push_back(name.value());
    name = fs.ListNext();
  }
  if (!name) ADD_FAILURE() << "listing failed: " << ::testing::PrintToString(name.error().description);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace pallwick::win32::testing

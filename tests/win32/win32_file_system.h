#pragma once
// The shared enumeration over a Win32 reader of its own, as each of the DLL's threads holds them; the
// Outcome matchers the suites check its answers with.

#include <cstdint>
#include <vector>

#include "component/files/file_system.h"
#include "platform/win32/win32_reader.h"
#include "support/outcome_matchers.h"

namespace pallwick::win32::testing {

using pallwick::testing::Fails;
using pallwick::testing::FailsWith;
using pallwick::testing::HasValue;
using pallwick::testing::Succeeds;

struct OwnReader {
  Win32Reader reader;
};

// The reader is a base so that it is made before the enumeration that refers to it.
class Win32FileSystem : private OwnReader, public FileSystem {
 public:
  Win32FileSystem() : FileSystem(reader) {}
};

// Every name an enumeration gives, ListFirst then ListNext until "", sorted; failures end the test.
std::vector<Text> ListAll(FileSystem& fs, const Text& pattern, std::uint16_t mask);

}  // namespace pallwick::win32::testing

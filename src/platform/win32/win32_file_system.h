#pragma once
// The file-system services on the wide Win32 APIs: every Unicode name, paths of any length (the
// long-path prefix is added internally; listings hold the caller's own text).

#include "platform/file_system.h"
#include "platform/win32/file_time.h"

namespace pallwick {

class Win32FileSystem final : public FileSystem {
 protected:
  Outcome<Listing> ReadListing(const Text& pattern, std::uint16_t mask) override;
  Outcome<std::uint32_t> ReadAttributes(const Text& path) override;
  Outcome<std::int64_t> ReadLength(const Text& path) override;
  Outcome<Date> ReadModified(const Text& path) override;
  Status Make(const Text& path) override;
  Status Delete(const Text& pattern) override;
  // Replaces an existing destination without ever losing data: the copy is made beside it and
  // renamed over it, and copying a file onto itself is refused (75).
  Status Copy(const Text& source, const Text& destination) override;

 private:
  win32::RecentTimeZone zone_;
};

}  // namespace pallwick

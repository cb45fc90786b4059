#pragma once
// The reader on the wide Win32 APIs: every Unicode name, paths of any length (the long-path prefix is
// added internally; listings hold the caller's own text). Listings record each entry's facts.

#include "component/ports/directory_reader.h"
#include "platform/win32/file_time.h"

namespace pallwick {

class Win32Reader final : public DirectoryReader {
 public:
  // Short names come from the platform's standard search information, which carries them.
  Outcome<Listing> ReadListing(const Text& pattern, std::uint16_t mask, ShortNames short_names) override;
  std::optional<Outcome<Listing>> ReadListingWithin(const Text& pattern, std::uint16_t mask, ShortNames short_names,
                                                    std::size_t most_entries) override;
  Outcome<std::uint32_t> ReadAttributes(const Text& path) override;
  Outcome<std::int64_t> ReadLength(const Text& path) override;
  Outcome<Date> ReadModified(const Text& path) override;
  // The volume serial number and file index of what the path reaches, links followed.
  Outcome<FileIdentity> ReadIdentity(const Text& path) override;
  Status MakeDirectory(const Text& path) override;
  Status RemoveFile(const Text& path) override;
  // Replaces an existing destination without ever losing data: the copy is made beside it and
  // renamed over it, and copying a file onto itself is refused (75).
  Status Copy(const Text& source, const Text& destination) override;
  // The platform's ordinal comparison without regard to case, which folds by its own upper-case table.
  bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) const override;
  int CompareIgnoringCase(std::u16string_view a, std::u16string_view b) const override;

 private:
  win32::RecentTimeZone zone_;
};

}  // namespace pallwick

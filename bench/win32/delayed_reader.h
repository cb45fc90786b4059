#pragma once
// A reader that waits a fixed time before each directory listing of the reader inside: the bench's
// model of a share, where every directory costs a round trip. The wait is the calling thread's own,
// outside anything the platform serialises, as a network's would be. Built into the DLL of the bench
// builds only (PALLWICK_BENCH_SWITCHES).

#include <windows.h>

#include "component/ports/forwarding_reader.h"

namespace pallwick::bench {

class DelayedReader final : public ForwardingReader {
 public:
  DelayedReader(DirectoryReader& inner, DWORD delay_ms) : ForwardingReader(inner), delay_ms_(delay_ms) {}

  Outcome<Listing> ReadListing(const Text& pattern, std::uint16_t mask, ShortNames short_names) override {
    Sleep(delay_ms_);
    return ForwardingReader::ReadListing(pattern, mask, short_names);
  }
  std::optional<Outcome<Listing>> ReadListingWithin(const Text& pattern, std::uint16_t mask, ShortNames short_names,
                                                    std::size_t most_entries) override {
    Sleep(delay_ms_);
    return ForwardingReader::ReadListingWithin(pattern, mask, short_names, most_entries);
  }

 private:
  const DWORD delay_ms_;
};

}  // namespace pallwick::bench

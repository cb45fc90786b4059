#pragma once
// A reader that waits a fixed time before each directory listing of the reader inside: the bench's
// model of a share, where every directory costs a round trip. The wait is the calling thread's own,
// outside anything the platform serialises, as a network's would be.

#include <windows.h>

#include "component/directory_reader.h"

namespace pallwick::win32 {

class DelayedReader final : public DirectoryReader {
 public:
  DelayedReader(DirectoryReader& inner, DWORD delay_ms) : inner_(inner), delay_ms_(delay_ms) {}

  Outcome<Listing> ReadListing(const Text& pattern, std::uint16_t mask) override {
    Sleep(delay_ms_);
    return inner_.ReadListing(pattern, mask);
  }
  Outcome<std::uint32_t> ReadAttributes(const Text& path) override { return inner_.ReadAttributes(path); }
  Outcome<std::int64_t> ReadLength(const Text& path) override { return inner_.ReadLength(path); }
  Outcome<Date> ReadModified(const Text& path) override { return inner_.ReadModified(path); }
  Status MakeDirectory(const Text& path) override { return inner_.MakeDirectory(path); }
  Status RemoveFile(const Text& path) override { return inner_.RemoveFile(path); }
  Status Copy(const Text& source, const Text& destination) override { return inner_.Copy(source, destination); }

 private:
  DirectoryReader& inner_;
  const DWORD delay_ms_;
};

}  // namespace pallwick::win32

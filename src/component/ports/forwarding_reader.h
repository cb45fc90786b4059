/*
 * Passes each call's arguments on to one inner reader and returns its answer as it came, failures
 * included. The reference to that reader is the only state, so calls from worker threads need no
 * lock here.
 */
#pragma once
// A reader that hands every call to another: the base of decorators that change a few of them.

#include "component/ports/directory_reader.h"

namespace pallwick {

class ForwardingReader : public DirectoryReader {
 public:
  explicit ForwardingReader(DirectoryReader& inner) : inner_(inner) {}

  Outcome<Listing> ReadListing(const Text& pattern, std::uint16_t mask, ShortNames short_names) override {
    return inner_.ReadListing(pattern, mask, short_names);
  }
  // Goes to the inner reader's own bounded read and not through ReadListing above, so a derived
  // class that changes what a listing holds must override both, or reads made ahead will differ
  // from direct ones.
  std::optional<Outcome<Listing>> ReadListingWithin(const Text& pattern, std::uint16_t mask, ShortNames short_names,
                                                    std::size_t most_entries) override {
    return inner_.ReadListingWithin(pattern, mask, short_names, most_entries);
  }
  Outcome<std::uint32_t> ReadAttributes(const Text& path) override { return inner_.ReadAttributes(path); }
  Outcome<std::int64_t> ReadLength(const Text& path) override { return inner_.ReadLength(path); }
  Outcome<Date> ReadModified(const Text& path) override { return inner_.ReadModified(path); }
  Outcome<FileIdentity> ReadIdentity(const Text& path) override { return inner_.ReadIdentity(path); }
  Status MakeDirectory(const Text& path) override { return inner_.MakeDirectory(path); }
  Status RemoveFile(const Text& path) override { return inner_.RemoveFile(path); }
  Status Copy(const Text& source, const Text& destination) override { return inner_.Copy(source, destination); }
  bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) const override {
    return inner_.EqualIgnoringCase(a, b);
  }
  int CompareIgnoringCase(std::u16string_view a, std::u16string_view b) const override {
    return inner_.CompareIgnoringCase(a, b);
  }

 private:
  // Not owned: the inner reader must outlive this object.
  DirectoryReader& inner_;
};

}  // namespace pallwick

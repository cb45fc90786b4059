#pragma once
// A snapshot's bytes kept in memory: what a watcher's state travels in to and from the change list's
// writer, reader and difference.

#include <cstddef>
#include <string>

#include "changes/snapshot.h"
#include "scan/scan_walk.h"

namespace pallwick::watch {

class BytesOutput final : public scan::OutputFile {
 public:
  Status Write(std::string_view bytes) override;
  Status Commit() override;
  bool Holds(std::u16string_view, std::u16string_view) override { return false; }

  // The bytes once committed; empty before.
  std::string TakeCommitted();

 private:
  std::string written_;
  bool committed_ = false;
};

class BytesInput final : public changes::InputFile {
 public:
  explicit BytesInput(const std::string& bytes) : bytes_(bytes) {}
  Outcome<std::size_t> Read(char* into, std::size_t most) override;

 private:
  const std::string& bytes_;
  std::size_t position_ = 0;
};

}  // namespace pallwick::watch

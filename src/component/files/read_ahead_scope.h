#pragma once
// Reading ahead for the length of one recursive listing. It starts only when the listing itself runs
// no client code; an ErrorEvent stops it on the way (Tricks::Record), and the rest of the call reads
// as it goes. A walk that goes down by its own rule says so with its descent (read_ahead.h).

#include <utility>

#include "component/files/file_system.h"

namespace pallwick {

class ReadAheadScope {
 public:
  ReadAheadScope(FileSystem& files, bool runs_client_code, WalkDescent descent = {}) : files_(files) {
    if (!runs_client_code) files_.StartReadingAhead(std::move(descent));
  }
  ~ReadAheadScope() { files_.StopReadingAhead(); }
  ReadAheadScope(const ReadAheadScope&) = delete;
  ReadAheadScope& operator=(const ReadAheadScope&) = delete;

 private:
  FileSystem& files_;
};

}  // namespace pallwick

#pragma once
// Memory running out on this thread: while one of these lives, every allocation through the global
// operator new after the first `succeeding` fails with std::bad_alloc.

#include <cstddef>

namespace pallwick::testing {

class FailingAllocations {
 public:
  explicit FailingAllocations(std::size_t succeeding);
  ~FailingAllocations();
  // Whether an allocation has failed so far.
  bool Failed() const;
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;
};

}  // namespace pallwick::testing

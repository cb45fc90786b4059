#include "reading_failing_allocations.h"

#include <cstdlib>
#include <new>

namespace pallwick::testing {
namespace {
thread_local bool armed = false;
thread_local std::size_t left = 0;  // allocations that still succeed while armed
thread_local bool failed = false;
}  // namespace

FailingAllocations::FailingAllocations(std::size_t succeeding) {
  left = succeeding;
  failed = false;
  armed = true;
}

FailingAllocations::~FailingAllocations() { armed = false; }

bool FailingAllocations::Failed() const { return failed; }

}  // namespace pallwick::testing

// The replaced global allocation functions, which the arrays' forms call too.
void* operator new(std::size_t size) {
  using namespace pallwick::testing;
  if (armed) {
    if (left == 0) {
      failed = true;
      throw std::bad_alloc();
    }
    --left;
  }
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

#pragma once
// Makes the allocations a DLL makes through the C runtime's malloc fail on one thread, from the moment
// that thread arms it until it disarms it: the DLL's import of malloc points at a stand-in for the
// lifetime of this value. Other threads (the DLL's workers) allocate as usual.

#include <windows.h>

namespace e2e {

class FailingAllocations {
 public:
  explicit FailingAllocations(HMODULE dll);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  // Whether the DLL imports malloc, so that arming means anything.
  bool patched() const { return slot_ != nullptr; }
  // From now on every allocation of the calling thread fails.
  static void Arm();
  static void Disarm();
  // How many allocations failed since the last Arm.
  static long Failed();

 private:
  void** slot_ = nullptr;
  void* original_ = nullptr;
};

}  // namespace e2e

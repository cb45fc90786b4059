#pragma once
// Owners of the platform's handles.

#include <windows.h>

#include <memory>

namespace pallwick::win32 {

struct FindCloser {
  void operator()(HANDLE h) const { FindClose(h); }
};
struct HandleCloser {
  void operator()(HANDLE h) const { CloseHandle(h); }
};

// Both APIs answer INVALID_HANDLE_VALUE for failure, so that value is never owned.
template <class Closer>
class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE h = INVALID_HANDLE_VALUE)
      : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  explicit operator bool() const { return h_ != nullptr; }
  HANDLE get() const { return h_.get(); }

 private:
  std::unique_ptr<void, Closer> h_;
};

using FindHandle = UniqueHandle<FindCloser>;
using FileHandle = UniqueHandle<HandleCloser>;

}  // namespace pallwick::win32

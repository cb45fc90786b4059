#pragma once
// What a thread reads files as: its impersonation token (none: the process's own identity) and, for
// 32-bit code under WOW64, whether it has file-system redirection turned off. Learnt on the calling
// thread, and taken on by a worker for exactly the time it works for that caller.

#include <windows.h>

#include <optional>

#include "platform/win32/raii.h"

namespace pallwick::win32 {

class CallerContext {
 public:
  // The calling thread's; nothing when a part of it cannot be learnt: a token the thread may not open
  // (an anonymous one cannot be opened at all), or a redirection state the platform will not tell.
  static std::optional<CallerContext> OfThisThread();

  // The current thread as the caller for its scope. Leaving it, the thread has no token and its own
  // redirection state again, whatever happened meanwhile. When acts() is false the thread could not
  // be made the caller and must not work for it.
  class Acting {
   public:
    explicit Acting(const CallerContext& caller);
    ~Acting();
    Acting(const Acting&) = delete;
    Acting& operator=(const Acting&) = delete;

    bool acts() const { return acts_; }

   private:
    bool acts_ = false;
    bool token_set_ = false;
#if !defined(_WIN64)
    bool redirection_set_ = false;
    PVOID own_redirection_ = nullptr;
#endif
  };

 private:
  CallerContext() = default;

  Owner<owned::KernelObject> token_;  // none when the caller impersonates nobody
#if !defined(_WIN64)
  // The value the platform hands back for the caller's redirection state, for a worker to set.
  bool under_wow64_ = false;
  PVOID redirection_ = nullptr;
#endif
};

}  // namespace pallwick::win32

#include "platform/win32/caller_context.h"

namespace pallwick::win32 {

namespace {

// Opened for impersonating only. Checked against the process's identity first, as a server usually
// may open its clients' tokens; a token that grants its own user alone is opened as that user.
bool OpenCallerToken(HANDLE* token) {
  if (OpenThreadToken(GetCurrentThread(), TOKEN_IMPERSONATE, TRUE, token)) return true;
  return GetLastError() == ERROR_ACCESS_DENIED && OpenThreadToken(GetCurrentThread(), TOKEN_IMPERSONATE, FALSE, token);
}

}  // namespace

std::optional<CallerContext> CallerContext::OfThisThread() {
  CallerContext caller;
  if (!OpenCallerToken(caller.token_.out()) && GetLastError() != ERROR_NO_TOKEN) return std::nullopt;
#if !defined(_WIN64)
  // The platform tells a thread's redirection state only through the call that changes it, as the
  // value that restores it; setting that value back leaves the caller as it was.
  if (Wow64DisableWow64FsRedirection(&caller.redirection_)) {
    Wow64RevertWow64FsRedirection(caller.redirection_);
    caller.under_wow64_ = true;
  } else {
    BOOL wow64 = TRUE;
    if (!IsWow64Process(GetCurrentProcess(), &wow64) || wow64) return std::nullopt;
    // Not under WOW64: there is no redirection to carry.
  }
#endif
  return caller;
}

CallerContext::Acting::Acting(const CallerContext& caller) {
#if !defined(_WIN64)
  if (caller.under_wow64_) {
    // Turning redirection off hands back the thread's own state, to restore; the caller's state is
    // then set the same way.
    if (!Wow64DisableWow64FsRedirection(&own_redirection_)) return;
    redirection_set_ = true;
    if (!Wow64RevertWow64FsRedirection(caller.redirection_)) return;
  }
#endif
  if (caller.token_) {
    token_set_ = true;
    if (!SetThreadToken(nullptr, caller.token_.get())) return;
  }
  acts_ = true;
}

CallerContext::Acting::~Acting() {
  // The pool's threads have no token of their own.
  if (token_set_) SetThreadToken(nullptr, nullptr);
#if !defined(_WIN64)
  if (redirection_set_) Wow64RevertWow64FsRedirection(own_redirection_);
#endif
}

}  // namespace pallwick::win32

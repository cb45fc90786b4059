#pragma once
// The Watch object's turn between the messages of the thread that started it, in a single-threaded
// apartment: a message-only window of that thread, to which the platform's pool posts a message when
// notices arrive, and a timer for when the watcher has work of its own. The pool's callback only posts
// the message; the watcher and every event run on the window's thread, inside its message loop. The
// callback keeps the library loaded while it runs, and the window and its class are gone with the
// watch, so nothing of ours is called once the library could be unloaded.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace pallwick::automation {

class WatchObject;

class WatchWindow {
 public:
  // On the calling thread; nothing when the platform gives no window or no pool wait.
  static std::unique_ptr<WatchWindow> Open(WatchObject& watch, HANDLE arrived);
  ~WatchWindow();
  WatchWindow(const WatchWindow&) = delete;
  WatchWindow& operator=(const WatchWindow&) = delete;

  // The next turn comes when notices arrive, or after `due_ms` when given.
  void Arm(std::optional<std::uint64_t> due_ms);

 private:
  WatchWindow(HWND window, PTP_WAIT wait, HANDLE arrived);
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static void CALLBACK Arrived(PTP_CALLBACK_INSTANCE instance, void* context, PTP_WAIT wait, TP_WAIT_RESULT result);

  HWND window_;
  PTP_WAIT wait_;
  HANDLE arrived_;
  DWORD thread_;
};

}  // namespace pallwick::automation

/*
 * Gives a watch its turns on the thread that opened the window. Arm sets a pool wait on the
 * arrival handle and, if asked, a timer; whichever fires first reaches Procedure as a message,
 * which calls the watch's OnMessageTurn. The watch is found through the window's user data, which
 * the destructor clears. A turn does not arm the next one, so Arm must be called again for each.
 */
#include "automation/watch/watch_window.h"

#include <algorithm>

#include "automation/watch/watch_object.h"

namespace pallwick::automation {

namespace {

constexpr wchar_t kClassName[] = L"PallwickWatch";
constexpr UINT kArrived = WM_APP + 1;
constexpr UINT_PTR kTimer = 1;

HMODULE ThisLibrary() {
  HMODULE module = nullptr;
  // Looking up the module by an address inside it finds the library holding this code, not the
  // process's executable. The reference count is left alone, so the handle needs no release.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisLibrary), &module);
  return module;
}

}  // namespace

std::unique_ptr<WatchWindow> WatchWindow::Open(WatchObject& watch, HANDLE arrived) {
  const HMODULE library = ThisLibrary();
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &WatchWindow::Procedure;
  window_class.hInstance = library;
  window_class.lpszClassName = kClassName;
  // The class is shared by the watches of the process, so finding it already registered is no
  // failure.
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  HWND window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, library, nullptr);
  if (!window) return nullptr;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&watch));
  // The pool holds a reference to the library while the callback runs, however late it comes.
  TP_CALLBACK_ENVIRON environment;
  InitializeThreadpoolEnvironment(&environment);
  SetThreadpoolCallbackLibrary(&environment, library);
  PTP_WAIT wait = CreateThreadpoolWait(&WatchWindow::Arrived, window, &environment);
  DestroyThreadpoolEnvironment(&environment);
  if (!wait) {
    DestroyWindow(window);
    UnregisterClassW(kClassName, library);
    return nullptr;
  }
  return std::unique_ptr<WatchWindow>(new WatchWindow(window, wait, arrived));
}

WatchWindow::WatchWindow(HWND window, PTP_WAIT wait, HANDLE arrived)
    : window_(window), wait_(wait), arrived_(arrived), thread_(GetCurrentThreadId()) {}

WatchWindow::~WatchWindow() {
  // The order matters: first no new callback can be queued, then pending ones are cancelled and a
  // running one is waited for, and only then is the wait closed. After this no callback can post
  // to the window.
  SetThreadpoolWait(wait_, nullptr, nullptr);
  WaitForThreadpoolWaitCallbacks(wait_, TRUE);
  CloseThreadpoolWait(wait_);
  // A turn message already in the queue may still be delivered; with the pointer cleared,
  // Procedure ignores it.
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  if (thread_ == GetCurrentThreadId()) {
    DestroyWindow(window_);
    // Fails while another watch of the process has a window: the last one's end takes the class.
    UnregisterClassW(kClassName, ThisLibrary());
  } else {
    // A window goes only on its own thread; it has nothing left to call.
    PostMessageW(window_, WM_CLOSE, 0, 0);
  }
}

void WatchWindow::Arm(std::optional<std::uint64_t> due_ms) {
  // A pool wait fires once for each time it is set, so it is set anew here.
  SetThreadpoolWait(wait_, arrived_, nullptr);
  if (due_ms) {
    // The clamp precedes the narrowing to 32 bits: 0 becomes USER_TIMER_MINIMUM, and 5000000000
    // becomes 2147483647 instead of wrapping.
    const UINT elapse = static_cast<UINT>(std::clamp<std::uint64_t>(*due_ms, USER_TIMER_MINIMUM, 0x7FFFFFFF));
    SetTimer(window_, kTimer, elapse, nullptr);
  } else {
    KillTimer(window_, kTimer);
  }
}

void CALLBACK WatchWindow::Arrived(PTP_CALLBACK_INSTANCE, void* context, PTP_WAIT, TP_WAIT_RESULT) {
  PostMessageW(static_cast<HWND>(context), kArrived, 0, 0);
}

LRESULT CALLBACK WatchWindow::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kArrived || (message == WM_TIMER && wparam == kTimer)) {
    // A window timer repeats until killed. It is stopped before the turn, so that a timer armed
    // during the turn survives.
    KillTimer(window, kTimer);
    if (auto* watch = reinterpret_cast<WatchObject*>(GetWindowLongPtrW(window, GWLP_USERDATA))) watch->OnMessageTurn();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace pallwick::automation

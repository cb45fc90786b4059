/*
 * Watches a directory for a client and hands over what changed, as events or as the result of
 * Wait. Start puts the watcher and the ports it stands on into one Started; from then on Wait,
 * Pending and window messages call Advance to move the watcher on, and ready changes go out
 * through RaiseReady or Take. Those callers hold their own reference to the Started, because a
 * handler may end the watch in the middle of a call. raising_ is above zero while an event is
 * being raised, which bars Start and Wait from handlers.
 */
#include "automation/watch/watch_object.h"

#include <objbase.h>

#include <algorithm>
#include <limits>

#include "automation/scan/change_object.h"
#include "automation/scan/change_results_object.h"
#include "automation/scan/scan_object.h"
#include "automation/shared/arguments.h"
#include "automation/shared/property_values.h"
#include "automation/watch/watch_window.h"
#include "changes/changes_walk.h"
#include "com/error_info.h"
#include "com/server_module.h"
#include "com/variant_value.h"
#include "component/base/failures.h"
#include "platform/win32/directory_notices.h"
#include "platform/win32/tick_clock.h"
#include "watch/watcher.h"

namespace pallwick::automation {

namespace {

// For a call refused because of how it was made: the record goes back to the caller as the call's
// error, whereas Failed raises an event.
ErrorRecord Refused(std::u16string_view description) {
  return ErrorRecord{failure::kInvalidArgument, Text(description), Text(kErrorSource)};
}

// Wait's timeout in milliseconds: -1 (or left out) for ever.
Outcome<std::int32_t> TimeoutOf(VARIANT* argument) {
  if (!argument || com::IsAbsent(*argument)) return -1;
  win32::Variant copy;
  if (FAILED(Dereferenced(argument, copy))) return Failure(failure::kTypeMismatch);
  win32::Variant converted;
  const HRESULT hr = com::ChangeType(copy.value(), VT_I4, 0, *converted.get());
  // A number beyond 32 bits, such as 3000000000, is told apart from a value that is no number at
  // all.
  if (hr == DISP_E_OVERFLOW) return Failure(failure::kOverflow);
  if (FAILED(hr)) return Failure(failure::kTypeMismatch);
  const std::int32_t timeout = V_I4(converted.get());
  // -1 passes and -2 is refused. 0 passes too and makes Wait look once without sleeping.
  if (timeout < -1) return Refused(u"Wait takes a number of milliseconds, or -1 to wait for ever");
  return timeout;
}

// A failed query, as on a thread where COM is not initialised, counts as no, and the watch then
// gets no window.
bool SingleThreadedApartment() {
  APTTYPE type;
  APTTYPEQUALIFIER qualifier;
  return SUCCEEDED(CoGetApartmentType(&type, &qualifier)) && (type == APTTYPE_STA || type == APTTYPE_MAINSTA);
}

}  // namespace

// What a started watch holds: the ports the watcher stands on, and the watcher.
struct WatchObject::Started {
  Started(DirectoryReader& reader, std::unique_ptr<win32::DirectoryNotices> platform_notices,
          const watch::WatchSettings& settings, const Text& root)
      : notices(std::move(platform_notices)),
        identities(reader),
        watcher(watch::WatchPorts{reader, clock, identities, *notices, opens}, settings, root),
        root(root),
        thread(GetCurrentThreadId()) {}

  // The order of the members matters: the watcher is built from references to the ports above it,
  // so they must exist first. Destruction runs in reverse, so the window goes first, then the
  // watcher, and the notices whose handle the window was given go last.
  std::unique_ptr<win32::DirectoryNotices> notices;
  win32::TickClock clock;
  changes::ReaderIdentities identities;
  win32::SharedReadCheck opens;
  watch::Watcher watcher;
  const Text root;
  const DWORD thread;                    // the thread that called Start
  std::unique_ptr<WatchWindow> window;  // in a single-threaded apartment
};

// The event is manual-reset and starts unset: once set it stays set, so every sleeping Wait wakes,
// until Start resets it.
WatchObject::WatchObject()
    : results_owner_(ScanObject::New()), stopped_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

WatchObject::~WatchObject() = default;

// The setters share this path and differ only in the assign function they pass.
HRESULT WatchObject::Put(VARIANT* value, Status (*assign)(WatchObjectSettings&, const VARIANT&)) {
  return Serialised([&] {
    win32::Variant copy;
    if (HRESULT hr = Dereferenced(value, copy); FAILED(hr)) return hr;
    if (started_) return com::ReportFailure(Refused(u"A setting cannot change while the watch is started"));
    // The assignment works on a copy, so a refused value leaves the settings in force untouched.
    WatchObjectSettings changed = settings_;
    const Status assigned = assign(changed, copy.value());
    if (!assigned) return com::ReportFailure(assigned.error());
    settings_ = std::move(changed);
    return S_OK;
  });
}

HRESULT WatchObject::get_Filter(BSTR* result) {
  return Serialised([&] { return CopyText(settings_.scan.filter, result); });
}
HRESULT WatchObject::put_Filter(VARIANT* value) { return Put(value, assign_watch::Filter); }
HRESULT WatchObject::get_ExcludeDirectories(BSTR* result) {
  return Serialised([&] { return CopyText(settings_.scan.exclude_directories, result); });
}
HRESULT WatchObject::put_ExcludeDirectories(VARIANT* value) { return Put(value, assign_watch::ExcludeDirectories); }
HRESULT WatchObject::get_IncludeHidden(VARIANT_BOOL* result) {
  return Serialised([&] { return Copy(Boolean(settings_.scan.walk.include_hidden), result); });
}
HRESULT WatchObject::put_IncludeHidden(VARIANT* value) { return Put(value, assign_watch::IncludeHidden); }
HRESULT WatchObject::get_Subdirectories(VARIANT_BOOL* result) {
  return Serialised([&] { return Copy(Boolean(settings_.subdirectories), result); });
}
HRESULT WatchObject::put_Subdirectories(VARIANT* value) { return Put(value, assign_watch::Subdirectories); }
HRESULT WatchObject::get_Kind(long* result) {
  return Serialised([&] { return Copy(settings_.scan.walk.kind, result); });
}
HRESULT WatchObject::put_Kind(VARIANT* value) { return Put(value, assign_watch::Kind); }
HRESULT WatchObject::get_SettleTime(long* result) {
  return Serialised([&] { return Copy(settings_.settle_ms, result); });
}
HRESULT WatchObject::put_SettleTime(VARIANT* value) { return Put(value, assign_watch::SettleTime); }
HRESULT WatchObject::get_RescanInterval(long* result) {
  return Serialised([&] { return Copy(settings_.rescan_ms, result); });
}
HRESULT WatchObject::put_RescanInterval(VARIANT* value) { return Put(value, assign_watch::RescanInterval); }

// A watch that cannot start is a failure of the watch, as a later loss of its root is: recorded,
// raised, and Running False.
HRESULT WatchObject::Start(VARIANT* root) {
  return Serialised([&] {
    auto path = PathOf(root);
    if (!path) return com::ReportFailure(path.error());
    if (raising_ > 0) return com::ReportFailure(Refused(u"Start cannot be called from a handler of the watch's events"));
    EndWatch();
    // Has to follow EndWatch, which sets the event. Left set, it would wake each Wait of the new
    // watch at once.
    ResetEvent(stopped_.get());
    const watch::WatchSettings watched = settings_.Watched();
    auto notices = win32::DirectoryNotices::Open(path.value(), watched.subdirectories);
    if (!notices) {
      Failed(path.value(), notices.error());
      return S_OK;
    }
    auto started = std::make_shared<Started>(files_.reader(), std::move(notices).value(), watched, path.value());
    if (Status begun = started->watcher.Start(); !begun) {
      Failed(path.value(), begun.error());
      return S_OK;
    }
    // These failures did not keep the watcher from starting. They are raised before started_ is
    // set, so a handler still reads Running as False.
    for (const scan::Failure& failure : started->watcher.TakeFailures()) Failed(failure.path, failure.error);
    // In a single-threaded apartment the window's messages drive the watch between calls.
    // Elsewhere it moves on only when Wait or Pending is called.
    if (SingleThreadedApartment()) started->window = WatchWindow::Open(*this, started->notices->arrived());
    started_ = std::move(started);
    ArmWindow(*started_);
    return S_OK;
  });
}

// Setting the event wakes a sleeping Wait, which then finds started_ empty. The Started itself
// lives on until the last call holding a reference to it returns.
void WatchObject::EndWatch() {
  SetEvent(stopped_.get());
  started_.reset();
}

HRESULT WatchObject::Stop() {
  return Serialised([&] {
    EndWatch();
    return S_OK;
  });
}

// Callers hold the call lock and their own reference to the Started, since the events raised here
// run client code.
void WatchObject::Advance(const std::shared_ptr<Started>& started) {
  started->watcher.Advance();
  for (const scan::Failure& failure : started->watcher.TakeFailures()) Failed(failure.path, failure.error);
  if (started->watcher.running()) return;
  const scan::Failure stopped = *started->watcher.stopped_by();
  // Ended before the failure is raised, so that its handler already reads Running as False. The
  // comparison spares a watch that is no longer this one.
  if (started_ == started) EndWatch();
  Failed(stopped.path, stopped.error);
}

// Answers true only when at least one change was raised. On a thread other than Start's, with no
// sink connected or inside a handler, it takes nothing, and the changes stay in the watcher for
// Wait.
bool WatchObject::RaiseReady(const std::shared_ptr<Started>& started) {
  if (started->thread != GetCurrentThreadId() || !events_.connected() || raising_ > 0) return false;
  // Taken out before the first event, so a handler that calls back in cannot be given the same
  // changes again. The list is local: if a handler stops the watch, the remaining changes are
  // still raised.
  const std::vector<changes::Change> ready = started->watcher.Take();
  ++raising_;
  for (const changes::Change& change : ready) {
    win32::Variant argument;
    V_VT(argument.get()) = VT_DISPATCH;
    V_DISPATCH(argument.get()) = static_cast<IChange*>(ChangeObject::New(change).Detach());
    events_.Fire(watch_dispid::kChangedEvent, DISPPARAMS{argument.get(), nullptr, 1, 0});
  }
  --raising_;
  return !ready.empty();
}

// The lock is let go while it sleeps, so that a Stop, or any call, from another thread goes on.
HRESULT WatchObject::Wait(VARIANT* timeout, IDispatch** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  // The lock is not taken for the whole call as Serialised does; the loop takes it for each round
  // and sleeps without it.
  return com::HeldCall(this, [&]() -> HRESULT {
    auto waited = TimeoutOf(timeout);
    if (!waited) return com::ReportFailure(waited.error());
    const bool forever = waited.value() < 0;
    // Fixed once, so that early wake-ups do not lengthen the wait: with 5000 ms asked and a wake
    // after 2000, the next sleep is at most 3000.
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(forever ? 0 : waited.value());
    std::vector<changes::Change> handed_out;
    for (;;) {
      HANDLE wake[2] = {stopped_.get(), nullptr};
      DWORD sleep_ms = INFINITE;
      // Declared outside the locked block so that the reference lasts through the sleep. A Stop on
      // another thread drops started_, and the notices' handle must stay open while it is waited
      // on.
      std::shared_ptr<Started> started;
      {
        ReentrantLock::Held held(files_.calls());
        if (raising_ > 0) return com::ReportFailure(Refused(u"Wait cannot be called from a handler of the watch's events"));
        started = started_;
        if (!started) break;
        Advance(started);
        if (!started->watcher.running()) break;
        // The changes have gone to the event handlers, so Wait returns with an empty result
        // instead of handing them out twice.
        if (RaiseReady(started)) break;
        handed_out = started->watcher.Take();
        if (!handed_out.empty()) break;
        wake[1] = started->notices->arrived();
        const ULONGLONG now = GetTickCount64();
        if (!forever) {
          if (now >= deadline) break;
          sleep_ms = static_cast<DWORD>(deadline - now);
        }
        // Sleeps no longer than the watcher's next due time: with now 1000, due 1250 and a
        // deadline of 6000, it is 250 ms, and 0 if the due time has passed. INFINITE is the
        // largest DWORD, so the minimum also works for an endless wait.
        if (const std::optional<std::uint64_t> due = started->watcher.NextDueMs())
          sleep_ms = std::min<DWORD>(sleep_ms, *due > now ? static_cast<DWORD>(*due - now) : 0);
      }
      DWORD which = 0;
      // The outcome is not looked at: whether a handle or the timeout ended the sleep, the next
      // round reads the state afresh under the lock.
      CoWaitForMultipleHandles(0, sleep_ms, 2, wake, &which);
    }
    ReentrantLock::Held held(files_.calls());
    auto results = ChangeResultsObject::New(results_owner_);
    results->Complete(std::move(handed_out));
    *result = static_cast<IChangeResults*>(results.Detach());
    return S_OK;
  });
}

HRESULT WatchObject::get_Pending(long* result) {
  return Serialised([&] {
    std::size_t pending = 0;
    if (std::shared_ptr<Started> started = started_) {
      Advance(started);
      pending = started->watcher.Pending();
    }
    // The count is capped at the largest long, 2147483647, so that it cannot turn negative.
    return Copy(static_cast<long>(std::min<std::size_t>(pending, std::numeric_limits<long>::max())), result);
  });
}

// Looks at the pointer without advancing the watcher, so a lost root shows here only after Wait,
// Pending or a window message has noticed it.
HRESULT WatchObject::get_Running(VARIANT_BOOL* result) {
  return Serialised([&] { return Copy(Boolean(started_ != nullptr), result); });
}

void WatchObject::OnMessageTurn() {
  Serialised([&] {
    std::shared_ptr<Started> started = started_;
    if (!started || started->thread != GetCurrentThreadId()) return S_OK;
    Advance(started);
    // Advance may have ended the watch, or a failure handler may have, and then there is nothing
    // left to raise or arm.
    if (started_ != started) return S_OK;
    RaiseReady(started);
    // A handler may have stopped or restarted the watch meanwhile.
    if (started_ == started) ArmWindow(*started);
    return S_OK;
  });
}

// Turns the watcher's absolute due time into a delay: due 10500 at 10000 gives 500, and a time
// already past gives 0. With nothing due, Arm receives an empty value.
void WatchObject::ArmWindow(Started& started) {
  if (!started.window) return;
  std::optional<std::uint64_t> due = started.watcher.NextDueMs();
  if (due) {
    const std::uint64_t now = started.clock.NowMs();
    *due = *due > now ? *due - now : 0;
  }
  started.window->Arm(due);
}

void WatchObject::Record(const ErrorRecord& failure) {
  error_num_ = static_cast<short>(failure.number);
  error_desc_ = failure.description;
  error_src_ = failure.source;
}

// The failure is recorded before the event, so a handler that reads the error properties finds
// this one. DISPPARAMS lists arguments last to first, so the handler receives path, number,
// description from slots 2, 1, 0.
void WatchObject::Failed(const Text& path, const ErrorRecord& error) {
  Record(error);
  win32::Variant arguments[3];
  arguments[2] = win32::Variant(path);
  V_VT(arguments[1].get()) = VT_I4;
  V_I4(arguments[1].get()) = error.number;
  arguments[0] = win32::Variant(error.description);
  ++raising_;
  events_.Fire(watch_dispid::kFailureEvent, DISPPARAMS{arguments[0].get(), nullptr, 3, 0});
  --raising_;
}

HRESULT WatchObject::EnumConnectionPoints(IEnumConnectionPoints** result) { return events_.EnumeratePoints(result); }
HRESULT WatchObject::FindConnectionPoint(REFIID iid, IConnectionPoint** result) {
  return events_.FindPoint(iid, result);
}

HRESULT WatchObject::GetClassInfo(ITypeInfo** result) {
  if (!result) return E_POINTER;
  return com::TypeInfoOf(kClsidWatch, result);
}

HRESULT WatchObject::GetGUID(DWORD kind, GUID* result) { return events_.SourceGuid(kind, result); }

// Error information is promised for the watch interface alone; S_FALSE is the plain no for others.
HRESULT WatchObject::InterfaceSupportsErrorInfo(REFIID iid) { return iid == kIidWatch ? S_OK : S_FALSE; }

}  // namespace pallwick::automation

#pragma once
// The creatable Watch object: dual _Watch with its settings, Start, Stop, Wait, Pending and Running,
// source of __Watch (Changed, Failure) through its one connection point, with class information and
// error info support. Its error properties hold the last failure of its watch, as Scan's do.
//
// Everything a client observes happens on a thread of the client's: the watcher runs inside Wait and
// Pending, and, in a single-threaded apartment, between the messages of the thread that called Start
// (watch_window.h). A change is handed out once: with a sink connected, on the Start thread, as a
// Changed event; otherwise in the results of Wait.

#include <windows.h>
#include <ocidl.h>
#include <wrl/client.h>

#include <memory>
#include <vector>

#include "automation/shared/error_properties.h"
#include "automation/shared/event_point.h"
#include "automation/shared/interfaces.h"
#include "automation/shared/module.h"
#include "automation/watch/watch_settings.h"
#include "com/com_object.h"
#include "com/dual.h"
#include "identity/guids.h"
#include "platform/win32/raii.h"

namespace pallwick::automation {

class ScanObject;
class WatchWindow;

class WatchObject final
    : public com::ComObject<WatchObject, com::DualInterface<WithErrorProperties<IWatch, WatchObject>, kIidWatch>,
                            com::Exposes<IConnectionPointContainer, IID_IConnectionPointContainer>,
                            com::Exposes<IProvideClassInfo2, IID_IProvideClassInfo, IID_IProvideClassInfo2>,
                            com::Exposes<ISupportErrorInfo, IID_ISupportErrorInfo>> {
 public:
  WatchObject();

  HRESULT STDMETHODCALLTYPE get_Filter(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE put_Filter(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_ExcludeDirectories(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE put_ExcludeDirectories(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_IncludeHidden(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE put_IncludeHidden(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_Subdirectories(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE put_Subdirectories(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_Kind(long* result) override;
  HRESULT STDMETHODCALLTYPE put_Kind(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_SettleTime(long* result) override;
  HRESULT STDMETHODCALLTYPE put_SettleTime(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_RescanInterval(long* result) override;
  HRESULT STDMETHODCALLTYPE put_RescanInterval(VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE Start(VARIANT* root) override;
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE Wait(VARIANT* timeout, IDispatch** result) override;
  HRESULT STDMETHODCALLTYPE get_Pending(long* result) override;
  HRESULT STDMETHODCALLTYPE get_Running(VARIANT_BOOL* result) override;

  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** result) override;
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** result) override;
  HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** result) override;
  HRESULT STDMETHODCALLTYPE GetGUID(DWORD kind, GUID* result) override;
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;

  // The window's turn, between the Start thread's messages: the watcher runs and what is ready is
  // raised; when the watcher has work at a time of its own, the window is asked to come back then.
  void OnMessageTurn();

 private:
  friend class WithErrorProperties<IWatch, WatchObject>;
  struct Started;
  ~WatchObject() override;

  template <class Body>
  HRESULT Serialised(Body&& body) {
    return SerialCall(this, files_.calls(), body);
  }
  HRESULT Put(VARIANT* value, Status (*assign)(WatchObjectSettings&, const VARIANT&));
  // Runs the watcher once: what it could not read and why it stopped are raised, and a stop ends the
  // watch. The changes it made ready stay in it.
  void Advance(const std::shared_ptr<Started>& started);
  // Raises what is ready as Changed events when this thread may: the Start thread, a sink connected,
  // and no handler of ours under way on it. Whether it raised any.
  bool RaiseReady(const std::shared_ptr<Started>& started);
  // The window's next turn: when notices arrive, or when the watcher has work of its own.
  void ArmWindow(Started& started);
  void Failed(const Text& path, const ErrorRecord& error);
  void Record(const ErrorRecord& failure);
  void EndWatch();
  ErrorFields Errors() { return {error_num_, error_desc_, error_src_}; }

  ThreadFileSystem files_;
  EventPoint events_{*this, kIidWatchEvents, files_.calls()};
  WatchObjectSettings settings_;
  // The results of Wait belong to a Scan object of this thread, whose lock is this object's too.
  Microsoft::WRL::ComPtr<ScanObject> results_owner_;
  // Shared with a Wait that sleeps outside the lock, so a Stop from elsewhere never frees what it
  // sleeps on.
  std::shared_ptr<Started> started_;
  win32::FileHandle stopped_;  // signalled by Stop, for a Wait asleep on another thread
  int raising_ = 0;            // handlers of ours under way
  std::int16_t error_num_ = 0;
  Text error_desc_;
  Text error_src_;
};

}  // namespace pallwick::automation

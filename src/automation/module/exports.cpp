// The DLL's entry points. Loading does nothing but remember the module; registration is a separate,
// explicit step.

#include <windows.h>
#include <objbase.h>

#include <string>

#include "com/class_factory.h"
#include "com/error_info.h"
#include "com/own_objects.h"
#include "identity/guids.h"
#include "automation/tricks/item_desc_object.h"
#include "automation/shared/module.h"
#include "automation/module/registration/registration.h"
#include "automation/scan/scan_object.h"
#include "automation/tricks/tricks_object.h"
#include "automation/watch/watch_object.h"

using namespace pallwick::automation;
using pallwick::kClsidItemDesc;
using pallwick::kClsidScan;
using pallwick::kClsidTricks;
using pallwick::kClsidWatch;
using pallwick::com::ClassFactory;
using pallwick::com::Guarded;

#if defined(__GLIBCXX__)
// GNU's C++ runtime allocates a reserve for exceptions thrown when memory runs out as the DLL loads,
// and frees it only on request (about 70 KiB for 64-bit code, 18 KiB for 32-bit, on every load).
namespace __gnu_cxx {
void __freeres();
}
#endif

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) RememberModule(module);
  // Unloaded by FreeLibrary (not the process ending): let go of what a failed creation left cached,
  // of the table of objects a host unloads the library under, and of the runtime's reserve.
  if (reason == DLL_PROCESS_DETACH && !reserved) {
    ReleaseModuleState();
    pallwick::com::own_objects::Discard();
#if defined(__GLIBCXX__)
    __gnu_cxx::__freeres();
#endif
  }
  return TRUE;
}

STDAPI DllCanUnloadNow() { return ModuleInUse() ? S_FALSE : S_OK; }

// One class object per creatable class; CLASS_E_CLASSNOTAVAILABLE for any other.
STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* result) {
  static ClassFactory tricks(&TricksObject::Create);
  static ClassFactory itemDesc(&ItemDescObject::Create);
  static ClassFactory scan(&ScanObject::Create);
  static ClassFactory watch(&WatchObject::Create);
  if (!result) return E_POINTER;
  *result = nullptr;
  if (clsid == kClsidTricks) return tricks.QueryInterface(iid, result);
  if (clsid == kClsidItemDesc) return itemDesc.QueryInterface(iid, result);
  if (clsid == kClsidScan) return scan.QueryInterface(iid, result);
  if (clsid == kClsidWatch) return watch.QueryInterface(iid, result);
  return CLASS_E_CLASSNOTAVAILABLE;
}

namespace {
// Registration applies to this very file, named by its full path.
HRESULT ForThisFile(HRESULT (*apply)(const std::wstring& module) noexcept) {
  return Guarded([apply] {
    const std::wstring module = ModulePath();
    if (module.empty()) return HRESULT_FROM_WIN32(GetLastError());
    return apply(module);
  });
}
}  // namespace

STDAPI DllRegisterServer() { return ForThisFile(RegisterServer); }

STDAPI DllUnregisterServer() { return ForThisFile(UnregisterServer); }

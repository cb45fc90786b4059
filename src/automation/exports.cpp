// The DLL's entry points. Loading does nothing but remember the module; registration is a separate,
// explicit step.

#include <windows.h>
#include <objbase.h>

#include "com/class_factory.h"
#include "automation/guids.h"
#include "automation/item_desc_object.h"
#include "automation/module.h"
#include "automation/registration/registration.h"
#include "automation/scan_object.h"
#include "automation/tricks_object.h"

using namespace pallwick::automation;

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
  // and of the runtime's reserve.
  if (reason == DLL_PROCESS_DETACH && !reserved) {
    ReleaseModuleState();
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
  if (!result) return E_POINTER;
  *result = nullptr;
  if (clsid == kClsidTricks) return tricks.QueryInterface(iid, result);
  if (clsid == kClsidItemDesc) return itemDesc.QueryInterface(iid, result);
  if (clsid == kClsidScan) return scan.QueryInterface(iid, result);
  return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllRegisterServer() { return RegisterServer(); }

STDAPI DllUnregisterServer() { return UnregisterServer(); }

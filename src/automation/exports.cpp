// The DLL's entry points. Loading does nothing but remember the module; registration is a separate,
// explicit step.

#include <windows.h>
#include <objbase.h>

#include "com/class_factory.h"
#include "automation/module.h"
#include "automation/registration/registration.h"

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

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* result) { return ClassObject(clsid, iid, result); }

STDAPI DllRegisterServer() { return RegisterServer(); }

STDAPI DllUnregisterServer() { return UnregisterServer(); }

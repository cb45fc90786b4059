// The DLL's entry points. Loading does nothing but remember the module; registration is a separate,
// explicit step.

#include <windows.h>
#include <objbase.h>

#include "automation/class_factory.h"
#include "automation/module.h"
#include "automation/registration.h"

using namespace pallwick::automation;

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) RememberModule(module);
  // Unloaded by FreeLibrary (not the process ending): let go of what a failed creation left cached.
  if (reason == DLL_PROCESS_DETACH && !reserved) ReleaseModuleState();
  return TRUE;
}

STDAPI DllCanUnloadNow() { return ModuleInUse() ? S_FALSE : S_OK; }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* result) { return ClassObject(clsid, iid, result); }

STDAPI DllRegisterServer() { return RegisterServer(); }

STDAPI DllUnregisterServer() { return UnregisterServer(); }

#pragma once
// What DllRegisterServer writes and DllUnregisterServer removes: both classes as in-process servers of
// this file, their programmatic identifiers, the type library for this build's target and the
// interfaces. The Collection interface is registered only when nobody has, and unregistered only when
// the registration is ours.

#include <windows.h>

namespace pallwick::automation {

HRESULT RegisterServer();
HRESULT UnregisterServer();

}  // namespace pallwick::automation

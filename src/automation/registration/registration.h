#pragma once
// What DllRegisterServer writes and DllUnregisterServer removes: the entries of the registration table
// for this file. Unregistering takes away only what belongs to this very file: a class or type library
// registered for a copy elsewhere stays, and so does another library's collection interface. Neither
// lets an exception out.

#include <windows.h>

namespace pallwick::automation {

HRESULT RegisterServer() noexcept;
HRESULT UnregisterServer() noexcept;

}  // namespace pallwick::automation

#pragma once
// What DllRegisterServer writes and DllUnregisterServer removes: the entries of the registration table
// for the server file `module` (a full path). Unregistering takes away only what belongs to that very
// file: a class or type library registered for a copy elsewhere stays, and so does another library's
// collection interface. Neither lets an exception out.

#include <windows.h>

#include <string>

namespace pallwick::automation {

HRESULT RegisterServer(const std::wstring& module) noexcept;
HRESULT UnregisterServer(const std::wstring& module) noexcept;

}  // namespace pallwick::automation

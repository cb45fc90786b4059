#pragma once
// What the DLL keeps for the whole process: its own handle, the counts DllCanUnloadNow answers from,
// the one file system every Tricks object shares, and the type library embedded in the file.

#include <windows.h>
#include <oaidl.h>

#include <string>

#include "platform/file_system.h"

namespace pallwick::automation {

void RememberModule(HINSTANCE module);
HINSTANCE ModuleHandle();
// The full path of this DLL.
std::wstring ModulePath();

// Counted by every COM object of the module while it lives, and by IClassFactory::LockServer.
void ObjectCreated();
void ObjectDestroyed();
void LockModule(bool lock);
bool ModuleInUse();

// One enumeration state for the process, as the platform's directory enumeration has.
FileSystem& SharedFileSystem();

// The description of `guid` in the embedded type library; for a dual interface, its vtable side,
// which ITypeInfo::Invoke calls through.
HRESULT TypeInfoOf(REFGUID guid, ITypeInfo** result);

}  // namespace pallwick::automation

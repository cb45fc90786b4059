#pragma once
// What the DLL keeps for the whole process: its own handle, the counts DllCanUnloadNow answers from,
// the file system each thread's Tricks objects share, and the type descriptions of the embedded type
// library. Nothing of it needs the runtime to run code at unload, and all of it is gone once the last
// object is: a host may load and unload the DLL any number of times.

#include <windows.h>
#include <oaidl.h>

#include <string>

#include "component/file_system.h"

namespace pallwick::automation {

struct ThreadFiles;

void RememberModule(HINSTANCE module);
// The full path of this DLL.
std::wstring ModulePath();

// Counted by every COM object of the module while it lives, and by IClassFactory::LockServer.
void ObjectCreated();
void ObjectDestroyed();
void LockModule(bool lock);
bool ModuleInUse();

// What the module still holds when it is unloaded: anything a failed creation left cached after the
// last object went.
void ReleaseModuleState();

// The file system of the creating thread, held by each Tricks object made on it. All objects of one
// apartment share its one enumeration state, as they share the platform's directory enumeration;
// objects of other apartments, called at the same time on their own threads, never touch it. It
// lives while an object of the thread holds it, and whichever thread releases the last holder frees
// it without touching any other thread's state.
class ThreadFileSystem {
 public:
  ThreadFileSystem();
  ~ThreadFileSystem();
  ThreadFileSystem(const ThreadFileSystem&) = delete;
  ThreadFileSystem& operator=(const ThreadFileSystem&) = delete;

  FileSystem& files();

 private:
  ThreadFiles* shared_;
};

// The description of `guid` in the embedded type library; for a dual interface, its vtable side,
// which ITypeInfo::Invoke calls through. Looked up once while objects live, then shared by them.
HRESULT TypeInfoOf(REFGUID guid, ITypeInfo** result);

}  // namespace pallwick::automation

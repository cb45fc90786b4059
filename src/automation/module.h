#pragma once
// What the DLL keeps for the whole process: its own handle, the counts DllCanUnloadNow answers from,
// the file system each thread's Tricks objects share, and the type library embedded in the file.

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

// The file system of the calling thread, held by each Tricks object made on it. All objects of one
// apartment share its one enumeration state, as they share the platform's directory enumeration;
// objects of other apartments, called at the same time on their own threads, never touch it. It
// lives while an object of the thread holds it.
class ThreadFileSystem {
 public:
  ThreadFileSystem();
  ~ThreadFileSystem();
  ThreadFileSystem(const ThreadFileSystem&) = delete;
  ThreadFileSystem& operator=(const ThreadFileSystem&) = delete;

  FileSystem& files();

 private:
  struct Shared;
  // Plain data, so that a thread ending after the DLL is unloaded has nothing of it left to destroy.
  static thread_local Shared* current_;
  Shared* shared_;
};

// The description of `guid` in the embedded type library; for a dual interface, its vtable side,
// which ITypeInfo::Invoke calls through.
HRESULT TypeInfoOf(REFGUID guid, ITypeInfo** result);

}  // namespace pallwick::automation

#pragma once
// What the DLL keeps for the whole process: its own handle, the counts DllCanUnloadNow answers from,
// the file system each thread's Tricks objects share, and the type descriptions of the embedded type
// library. Nothing of it needs the runtime to run code at unload, and all of it is gone once the last
// object is: a host may load and unload the DLL any number of times.

#include <windows.h>
#include <oaidl.h>

#include <string>

#include "automation/shared/serial_calls.h"
#include "com/server_module.h"
#include "component/files/file_system.h"

namespace pallwick::automation {

struct ThreadFiles;

void RememberModule(HINSTANCE module);
// The full path of this DLL.
std::wstring ModulePath();

// Whether objects live or a client locked the server (com/server_module.h counts both).
bool ModuleInUse();

// What the module still holds when it is unloaded: anything a failed creation left cached after the
// last object went.
void ReleaseModuleState();

// The file system of the creating thread, held by each Tricks object made on it. All objects of one
// apartment share its one enumeration state, as they share the platform's directory enumeration;
// objects of other apartments, called at the same time on their own threads, never touch it. It
// lives while an object of the thread holds it, and whichever thread releases the last holder frees
// it without touching any other thread's state. A host that breaks the apartment rule may still call
// the objects from other threads at once: every call of them holds the state's one lock, so the calls
// run whole, one after the other, as in the apartment (a lock per object would not do: two objects
// made on one thread, called from two threads, share the state). The lists and descriptions an
// object makes hold its state too, and their calls the same lock (serial_calls.h has the order).
class ThreadFileSystem {
 public:
  // The state of the calling thread.
  ThreadFileSystem();
  // Another hold of the very state `other` holds, whichever thread this runs on.
  ThreadFileSystem(const ThreadFileSystem& other);
  ~ThreadFileSystem();
  ThreadFileSystem& operator=(const ThreadFileSystem&) = delete;

  FileSystem& files();
  // Held by each call of an object holding this state, for the call's whole length.
  ReentrantLock& calls();
  // What a Scan object of the thread walks with: the same reader and read-ahead pool.
  DirectoryReader& reader();
  WorkerThreads* workers();

 private:
  ThreadFiles* shared_;
};

}  // namespace pallwick::automation

#include "automation/shared/module.h"

#include <wrl/client.h>

#include <atomic>
#include <cstddef>
#include <iterator>
#include <memory>

#include "platform/win32/thread_pool.h"
#include "platform/win32/win32_reader.h"
#include "platform/win32/raii.h"

#ifdef PALLWICK_BENCH_SWITCHES
#include "bench/win32/counted_workers.h"
#include "bench/win32/delayed_reader.h"
#endif

namespace pallwick::automation {

namespace {
HINSTANCE g_module = nullptr;
std::atomic<long> g_objects{0};
std::atomic<long> g_locks{0};

// One lock for the module's shared state: a slim lock needs no handle, no support of the C++ runtime's
// threads and nothing done at unload.
SRWLOCK g_lock = SRWLOCK_INIT;

// The type libraries and the descriptions looked up in them, loaded on first use and let go with the
// last object. Plain pointers: nothing here may need a destructor run at unload.
struct TypeInfoCache {
  struct Entry {
    GUID guid;
    ITypeInfo* info;
  };
  // Resource 1 (Tricks and what it uses) and resource 2 (the Scan object's).
  ITypeLib* libraries[2] = {};
  // Room for every description of both libraries.
  Entry entries[16] = {};
  std::size_t count = 0;

  void Release() {
    for (std::size_t i = 0; i < count; ++i) entries[i].info->Release();
    count = 0;
    for (ITypeLib*& library : libraries) {
      if (library) library->Release();
      library = nullptr;
    }
  }
};
TypeInfoCache g_types;  // under g_lock

// The one pool every thread's walks read ahead on (no destructor: closed with the last object and at
// unload, neither waiting for anything, as each callback keeps the library loaded until it returns).
win32::ThreadPool g_read_ahead_pool;

HRESULT LookUp(ITypeLib* library, REFGUID guid, ITypeInfo** result) {
  Microsoft::WRL::ComPtr<ITypeInfo> info;
  HRESULT hr = library->GetTypeInfoOfGuid(guid, &info);
  if (FAILED(hr)) return hr;
  TYPEATTR* attr = nullptr;
  hr = info->GetTypeAttr(&attr);
  if (FAILED(hr)) return hr;
  const bool dual = attr->typekind == TKIND_DISPATCH && (attr->wTypeFlags & TYPEFLAG_FDUAL);
  info->ReleaseTypeAttr(attr);
  if (dual) {
    HREFTYPE vtableSide;
    hr = info->GetRefTypeOfImplType(static_cast<UINT>(-1), &vtableSide);
    if (FAILED(hr)) return hr;
    Microsoft::WRL::ComPtr<ITypeInfo> side;
    hr = info->GetRefTypeInfo(vtableSide, &side);
    if (FAILED(hr)) return hr;
    info = side;
  }
  *result = info.Detach();
  return S_OK;
}
}  // namespace

void RememberModule(HINSTANCE module) { g_module = module; }

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(g_module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace pallwick::automation

// What the COM plumbing asks of the server it is linked into (com/server_module.h).
namespace pallwick::com {
using namespace automation;

void ObjectCreated() { ++g_objects; }

// The last object lets go of the shared state before the count falls, and nothing here waits: from
// the fall on, DllCanUnloadNow may answer S_OK and the host unload the library, so only the return
// from the object's Release may follow it. Two last objects racing may both leave the state, which the
// next object reuses or the unload frees.
void ObjectDestroyed() {
  {
    win32::Locked hold(g_lock);
    if (g_objects == 1) {
      g_types.Release();
      g_read_ahead_pool.Close();
    }
  }
  --g_objects;
}

void LockModule(bool lock) {
  if (lock)
    ++g_locks;
  else
    --g_locks;
}

}  // namespace pallwick::com

namespace pallwick::automation {

bool ModuleInUse() { return g_objects > 0 || g_locks > 0; }

void ReleaseModuleState() {
  win32::Locked hold(g_lock);
  g_types.Release();
  g_read_ahead_pool.Close();  // under the loader lock, with no callback left to run
}

}  // namespace pallwick::automation

namespace pallwick::com {
using namespace automation;

HRESULT TypeInfoOf(REFGUID guid, ITypeInfo** result) {
  *result = nullptr;
  win32::Locked hold(g_lock);
  for (std::size_t i = 0; i < g_types.count; ++i) {
    if (g_types.entries[i].guid == guid) {
      *result = g_types.entries[i].info;
      (*result)->AddRef();
      return S_OK;
    }
  }
  HRESULT hr = TYPE_E_ELEMENTNOTFOUND;
  for (std::size_t index = 0; index < std::size(g_types.libraries) && hr == TYPE_E_ELEMENTNOTFOUND; ++index) {
    ITypeLib*& library = g_types.libraries[index];
    if (!library) {
      const std::wstring path = index == 0 ? ModulePath() : ModulePath() + L"\\" + std::to_wstring(index + 1);
      if (HRESULT loaded = LoadTypeLibEx(path.c_str(), REGKIND_NONE, &library); FAILED(loaded)) return loaded;
    }
    hr = LookUp(library, guid, result);
  }
  if (FAILED(hr)) return hr;
  if (g_types.count < std::size(g_types.entries)) {
    g_types.entries[g_types.count++] = {guid, *result};
    (*result)->AddRef();
  }
  return S_OK;
}

}  // namespace pallwick::com

namespace pallwick::automation {

// The file systems of the threads that have Tricks objects, found by thread. A holder keeps the very
// state it took, so a release on another thread (which breaks the apartment rules, but hosts do it at
// shutdown) frees that state and leaves the creating thread's own look-up correct. A thread's
// identifier can return after the thread ends; the objects of an ended thread are never called again,
// so a new thread sharing their state with them is harmless.
#ifdef PALLWICK_BENCH_SWITCHES
namespace {
// The bench build's switches, read from the environment: PALLWICK_BENCH_SEQUENTIAL=1 reads nothing
// ahead, PALLWICK_BENCH_LISTING_DELAY_MS=N waits N ms before every directory listing, and
// PALLWICK_BENCH_READERS_FILE=PATH has the thread's readers counted and the count appended to that
// file when its last object goes. A DLL built otherwise has none of them.
DWORD BenchSetting(const wchar_t* name) {
  wchar_t text[16];
  const DWORD length = GetEnvironmentVariableW(name, text, 16);
  return length > 0 && length < 16 ? wcstoul(text, nullptr, 10) : 0;
}
}  // namespace
#endif

struct ThreadFiles {
  ReentrantLock calls;
  Win32Reader platform;
#ifdef PALLWICK_BENCH_SWITCHES
  bench::DelayedReader delayed{platform, BenchSetting(L"PALLWICK_BENCH_LISTING_DELAY_MS")};
  DirectoryReader& reader =
      BenchSetting(L"PALLWICK_BENCH_LISTING_DELAY_MS") ? static_cast<DirectoryReader&>(delayed) : platform;
  bench::CountedWorkers counted{g_read_ahead_pool, L"PALLWICK_BENCH_READERS_FILE"};
  WorkerThreads* workers = BenchSetting(L"PALLWICK_BENCH_SEQUENTIAL") ? nullptr
                           : counted.Counting()                      ? static_cast<WorkerThreads*>(&counted)
                                                                     : &g_read_ahead_pool;
#else
  DirectoryReader& reader = platform;
  WorkerThreads* workers = &g_read_ahead_pool;
#endif
  FileSystem files{reader, workers};
  DWORD thread = 0;
  long holders = 0;
  ThreadFiles* next = nullptr;
};

namespace {
ThreadFiles* g_threads = nullptr;  // under g_lock

ThreadFiles* TakeThreadFiles() {
  const DWORD thread = GetCurrentThreadId();
  win32::Locked hold(g_lock);
  for (ThreadFiles* shared = g_threads; shared; shared = shared->next) {
    if (shared->thread == thread) {
      ++shared->holders;
      return shared;
    }
  }
  auto shared = std::make_unique<ThreadFiles>();
  shared->thread = thread;
  shared->holders = 1;
  shared->next = g_threads;
  g_threads = shared.get();
  return shared.release();
}

ThreadFiles* HoldAgain(ThreadFiles* shared) {
  win32::Locked hold(g_lock);
  ++shared->holders;
  return shared;
}

void GiveThreadFiles(ThreadFiles* shared) {
  {
    win32::Locked hold(g_lock);
    if (--shared->holders > 0) return;
    ThreadFiles** link = &g_threads;
    while (*link != shared) link = &(*link)->next;
    *link = shared->next;
  }
  delete shared;
}
}  // namespace

ThreadFileSystem::ThreadFileSystem() : shared_(TakeThreadFiles()) {}

ThreadFileSystem::ThreadFileSystem(const ThreadFileSystem& other) : shared_(HoldAgain(other.shared_)) {}

ThreadFileSystem::~ThreadFileSystem() { GiveThreadFiles(shared_); }

FileSystem& ThreadFileSystem::files() { return shared_->files; }
DirectoryReader& ThreadFileSystem::reader() { return shared_->reader; }
WorkerThreads* ThreadFileSystem::workers() { return shared_->workers; }

ReentrantLock& ThreadFileSystem::calls() { return shared_->calls; }

}  // namespace pallwick::automation

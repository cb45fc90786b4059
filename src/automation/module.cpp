/*
 * Keeps the module handle, the object and lock counts, a cached type library and a file system per
 * thread. TypeInfoOf takes the library through Library, which loads it from ModulePath on demand,
 * and ObjectDestroyed drops it when the object count reaches zero. RememberModule has to run
 * before either path is used.
 */
#include "automation/module.h"

#include <wrl/client.h>

#include <atomic>
#include <mutex>

#include "platform/win32/win32_file_system.h"

using Microsoft::WRL::ComPtr;

namespace pallwick::automation {

namespace {
// While this is null, GetModuleFileNameW names the host's executable instead of the DLL.
HINSTANCE g_module = nullptr;
std::atomic<long> g_objects{0};
std::atomic<long> g_locks{0};

// Loaded on first use and let go with the last object, so an unloaded DLL leaves nothing behind.
std::mutex g_library_mutex;
ComPtr<ITypeLib> g_library;

HRESULT Library(ComPtr<ITypeLib>& library) {
  std::lock_guard<std::mutex> hold(g_library_mutex);
  if (!g_library) {
    HRESULT hr = LoadTypeLibEx(ModulePath().c_str(), REGKIND_NONE, &g_library);
    if (FAILED(hr)) return hr;
  }
  // The caller gets a reference of its own, so a Reset in ObjectDestroyed can't take the library
  // away in mid-use.
  library = g_library;
  return S_OK;
}
}  // namespace

void RememberModule(HINSTANCE module) { g_module = module; }
HINSTANCE ModuleHandle() { return g_module; }

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(g_module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A result that fills the buffer was cut short. A path of 300 characters fails at 260 and fits
    // at 520.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

void ObjectCreated() { ++g_objects; }

void ObjectDestroyed() {
  if (--g_objects == 0) {
    std::lock_guard<std::mutex> hold(g_library_mutex);
    // Asked again under the mutex, since another thread may have created an object after the count
    // fell to zero.
    if (g_objects == 0) g_library.Reset();
  }
}

void LockModule(bool lock) {
  if (lock)
    ++g_locks;
  else
    --g_locks;
}

bool ModuleInUse() { return g_objects > 0 || g_locks > 0; }

struct ThreadFileSystem::Shared {
  Win32FileSystem files;
  long holders = 0;
};

thread_local ThreadFileSystem::Shared* ThreadFileSystem::current_ = nullptr;

// The first holder on a thread makes the shared state; later ones find it through current_.
ThreadFileSystem::ThreadFileSystem() : shared_(current_ ? current_ : (current_ = new Shared)) {
  ++shared_->holders;
}

ThreadFileSystem::~ThreadFileSystem() {
  if (--shared_->holders > 0) return;
  if (current_ == shared_) current_ = nullptr;
  delete shared_;
}

FileSystem& ThreadFileSystem::files() { return shared_->files; }

HRESULT TypeInfoOf(REFGUID guid, ITypeInfo** result) {
  *result = nullptr;
  ComPtr<ITypeLib> library;
  HRESULT hr = Library(library);
  if (FAILED(hr)) return hr;
  ComPtr<ITypeInfo> info;
  hr = library->GetTypeInfoOfGuid(guid, &info);
  if (FAILED(hr)) return hr;
  TYPEATTR* attr = nullptr;
  hr = info->GetTypeAttr(&attr);
  if (FAILED(hr)) return hr;
  const bool dual = attr->typekind == TKIND_DISPATCH && (attr->wTypeFlags & TYPEFLAG_FDUAL);
  info->ReleaseTypeAttr(attr);
  if (dual) {
    HREFTYPE vtableSide;
    // Index -1 asks a dual dispinterface for its vtable interface.
    hr = info->GetRefTypeOfImplType(static_cast<UINT>(-1), &vtableSide);
    if (FAILED(hr)) return hr;
    ComPtr<ITypeInfo> side;
    hr = info->GetRefTypeInfo(vtableSide, &side);
    if (FAILED(hr)) return hr;
    info = side;
  }
  *result = info.Detach();
  return S_OK;
}

}  // namespace pallwick::automation

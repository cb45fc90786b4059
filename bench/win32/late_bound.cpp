/*
 * Creates COM objects by program name, calls them through IDispatch and reads the process's memory
 * figures. Create takes an object from the bench DLL's class factory when one is named and from
 * the registered server otherwise; Id then resolves names, and Invoke carries each call that Get,
 * Call and Member make. Errors do not travel back to the caller: they reach Fail, which prints the
 * HRESULT and exits. The exceptions are TextForm, which returns a placeholder, and the memory
 * readers, which return 0 or leave a heap out.
 */
#include "late_bound.h"

#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

void Fail(const std::wstring& what, HRESULT result) {
  std::fwprintf(stderr, L"%ls failed: HRESULT 0x%08lX\n", what.c_str(), static_cast<unsigned long>(result));
  std::exit(1);
}

// The result only points at `value` and owns nothing, so `value` must outlive the call it is
// passed to.
VARIANT ByRef(Variant& value) {
  VARIANT reference;
  VariantInit(&reference);
  reference.vt = VT_BYREF | VT_VARIANT;
  reference.pvarVal = value.get();
  return reference;
}

std::wstring TextForm(const Variant& value) {
  Variant text;
  // The platform takes the source by non-const pointer; it does not change it.
  if (FAILED(VariantChangeType(text.out(), const_cast<VARIANT*>(&value.value()), 0, VT_BSTR))) return L"<no text>";
  // The length comes from the BSTR itself, so embedded nulls survive and a null BSTR gives empty
  // text.
  return std::wstring(text.value().bstrVal, SysStringLen(text.value().bstrVal));
}

namespace {

// The class object of `clsid` from the DLL that PALLWICK_BENCH_DLL names, loaded once and kept: the
// build measured beside the registered one.
ComPtr<IClassFactory> FactoryFromBenchDll(REFCLSID clsid) {
  const wchar_t* path = _wgetenv(L"PALLWICK_BENCH_DLL");
  // Unset or empty means no bench DLL; the null factory sends Create to CoCreateInstance.
  if (!path || !*path) return nullptr;
  // Initialised on the first call that gets here, so a later change of the variable to another
  // path does not switch DLLs.
  static HMODULE dll = LoadLibraryW(path);
  if (!dll) Fail(std::wstring(L"LoadLibrary ") + path, HRESULT_FROM_WIN32(GetLastError()));
  using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  const auto get = reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(dll, "DllGetClassObject")));
  if (!get) Fail(L"DllGetClassObject", E_NOINTERFACE);
  ComPtr<IClassFactory> factory;
  if (HRESULT result = get(clsid, IID_IClassFactory, reinterpret_cast<void**>(factory.GetAddressOf())); FAILED(result))
    Fail(L"DllGetClassObject", result);
  return factory;
}

}  // namespace

LateBound LateBound::Create(const wchar_t* prog_id) {
  CLSID clsid;
  // The class id comes from the registry even with a bench DLL, so the program name must be
  // registered either way.
  if (HRESULT result = CLSIDFromProgID(prog_id, &clsid); FAILED(result)) Fail(prog_id, result);
  ComPtr<IDispatch> object;
  const ComPtr<IClassFactory> factory = FactoryFromBenchDll(clsid);
  const HRESULT result =
      factory ? factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(object.GetAddressOf()))
              : CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                 reinterpret_cast<void**>(object.GetAddressOf()));
  if (FAILED(result)) Fail(prog_id, result);
  return LateBound(std::move(object));
}

DISPID LateBound::Id(const wchar_t* name) const {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  if (HRESULT result = object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id); FAILED(result))
    Fail(std::wstring(L"GetIDsOfNames ") + name, result);
  return id;
}

Variant LateBound::Invoke(DISPID id, WORD flags, std::initializer_list<VARIANT> arguments) const {
  // IDispatch takes the arguments last first.
  std::vector<VARIANT> reversed(arguments.begin(), arguments.end());
  // For {root, file} the callee gets file at index 0 and root at index 1. These are bitwise copies
  // without references of their own, so they must not be cleared here.
  std::vector<VARIANT>(reversed.rbegin(), reversed.rend()).swap(reversed);
  DISPPARAMS parameters{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  Variant result;
  pallwick::win32::ExceptionInfo exception;
  UINT bad_argument = 0;
  if (HRESULT outcome = object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters, result.get(),
                                        exception.get(), &bad_argument);
      FAILED(outcome))
    Fail(L"Invoke of DISPID " + std::to_wstring(id), outcome);
  return result;
}

LateBound LateBound::Member(const wchar_t* name) const {
  Variant member = Get(name);
  if (member.value().vt != VT_DISPATCH || member.value().pdispVal == nullptr)
    Fail(std::wstring(L"the object member ") + name, E_NOINTERFACE);
  // Takes a reference of its own, so the object outlives `member`, which releases its one on
  // return.
  return LateBound(ComPtr<IDispatch>(member.value().pdispVal));
}

// The peak never falls during a process's life, so callers compare a value from before the work
// with one from after.
unsigned long long PeakWorkingSet() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.PeakWorkingSetSize;
}

unsigned long long HeapInUse() {
  std::vector<HANDLE> heaps(64);
  for (;;) {
    const DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    // The call returns how many heaps there are, even when the array is too small: with 70 heaps
    // the first round grows it from 64 to 70 and the second fits. It loops because heaps may
    // appear in between.
    if (count <= heaps.size()) {
      heaps.resize(count);
      break;
    }
    heaps.resize(count);
  }
  unsigned long long in_use = 0;
  for (HANDLE heap : heaps) {
    // The lock keeps other threads from changing the heap during the walk. The loop itself
    // allocates nothing, so it doesn't disturb what it counts.
    if (!HeapLock(heap)) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heap, &entry))
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) in_use += entry.cbData;
    HeapUnlock(heap);
  }
  return in_use;
}

}  // namespace bench

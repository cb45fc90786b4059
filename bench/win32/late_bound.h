#pragma once
// Calls by name through IDispatch, the way a script host reaches Pallwick: names resolved once with
// GetIDsOfNames, every call through Invoke. Any failing call ends the program, since a benchmark that
// goes on after a failed call measures nothing. With PALLWICK_BENCH_DLL set, objects come from that
// DLL instead of the registered one, so two builds can be measured side by side in one run.

#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include <initializer_list>
#include <string>

#include "platform/win32/raii.h"

namespace bench {

using Microsoft::WRL::ComPtr;

[[noreturn]] void Fail(const std::wstring& what, HRESULT result);

using pallwick::win32::Variant;

// A by-reference argument that lets the callee rewrite `value`, as a script variable is passed.
VARIANT ByRef(Variant& value);
// The platform's own text form of the value.
std::wstring TextForm(const Variant& value);

class LateBound {
 public:
  explicit LateBound(ComPtr<IDispatch> object) : object_(std::move(object)) {}
  static LateBound Create(const wchar_t* prog_id);

  DISPID Id(const wchar_t* name) const;
  // Arguments in the order a caller writes them; they stay owned by the caller.
  Variant Invoke(DISPID id, WORD flags, std::initializer_list<VARIANT> arguments = {}) const;
  Variant Call(DISPID id, std::initializer_list<VARIANT> arguments = {}) const {
    return Invoke(id, DISPATCH_METHOD, arguments);
  }
  // As a script reads a member: a property or a method without arguments.
  Variant Get(const wchar_t* name) const { return Invoke(Id(name), DISPATCH_PROPERTYGET | DISPATCH_METHOD); }
  LateBound Member(const wchar_t* name) const;
  IDispatch* get() const { return object_.Get(); }

 private:
  ComPtr<IDispatch> object_;
};

// The process's peak working set so far, in bytes.
unsigned long long PeakWorkingSet();
// The bytes of the process's heaps that are allocated now (HeapWalk over every heap).
unsigned long long HeapInUse();

}  // namespace bench

#pragma once
// Owners of the platform's resources: find and file handles, registry keys, BSTRs, VARIANTs, the
// exception information of a dispatch call, and the taking over of a COM reference. Each frees what it
// holds when it goes. Shared by the DLL, its tests and the benchmarks; only Windows code includes it.

#include <windows.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <memory>
#include <new>
#include <string_view>
#include <utility>

namespace pallwick::win32 {

struct FindCloser {
  void operator()(HANDLE h) const { FindClose(h); }
};
struct HandleCloser {
  void operator()(HANDLE h) const { CloseHandle(h); }
};

// The APIs these close answer INVALID_HANDLE_VALUE (or null) for failure, so that value is never owned.
template <class Closer>
class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  explicit operator bool() const { return h_ != nullptr; }
  HANDLE get() const { return h_.get(); }

 private:
  std::unique_ptr<void, Closer> h_;
};

using FindHandle = UniqueHandle<FindCloser>;
using FileHandle = UniqueHandle<HandleCloser>;

class RegistryKey {
 public:
  RegistryKey() = default;
  RegistryKey(RegistryKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}
  RegistryKey& operator=(RegistryKey&& other) noexcept {
    std::swap(key_, other.key_);
    return *this;
  }
  ~RegistryKey() {
    if (key_) RegCloseKey(key_);
  }
  HKEY get() const { return key_; }
  // For an API that opens the key; whatever was held is closed first.
  HKEY* out() {
    *this = RegistryKey();
    return &key_;
  }

 private:
  HKEY key_ = nullptr;
};

// An allocation failure throws std::bad_alloc.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::wstring_view text) : bstr_(Allocate(text.data(), text.size())) {}
  explicit Bstr(std::u16string_view text) : bstr_(Allocate(text.data(), text.size())) {}
  Bstr(Bstr&& other) noexcept : bstr_(other.release()) {}
  Bstr& operator=(Bstr&& other) noexcept {
    std::swap(bstr_, other.bstr_);
    return *this;
  }
  ~Bstr() { SysFreeString(bstr_); }

  BSTR get() const { return bstr_; }
  std::wstring_view view() const { return bstr_ ? std::wstring_view(bstr_, SysStringLen(bstr_)) : std::wstring_view(); }
  // For an API that hands out a BSTR; whatever was held is freed first.
  BSTR* out() {
    *this = Bstr();
    return &bstr_;
  }
  // Hands the BSTR over to the caller.
  BSTR release() { return std::exchange(bstr_, nullptr); }

 private:
  template <class Char>
  static BSTR Allocate(const Char* text, std::size_t length) {
    static_assert(sizeof(Char) == sizeof(OLECHAR));
    BSTR bstr = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text), static_cast<UINT>(length));
    if (!bstr) throw std::bad_alloc();
    return bstr;
  }

  BSTR bstr_ = nullptr;
};

class Variant {
 public:
  Variant() { VariantInit(&value_); }
  // VT_BSTR holding `text`.
  explicit Variant(std::wstring_view text) : Variant() { Take(Bstr(text)); }
  explicit Variant(std::u16string_view text) : Variant() { Take(Bstr(text)); }
  Variant(Variant&& other) noexcept : value_(other.release()) {}
  Variant& operator=(Variant&& other) noexcept {
    std::swap(value_, other.value_);
    return *this;
  }
  ~Variant() { VariantClear(&value_); }

  // The platform's APIs take their VARIANTs by non-const pointer, read-only ones too.
  VARIANT* get() { return &value_; }
  const VARIANT& value() const { return value_; }
  VARTYPE type() const { return V_VT(&value_); }
  // For an API that fills a VARIANT; whatever was held is cleared first.
  VARIANT* out() {
    VariantClear(&value_);
    return &value_;
  }
  // Hands the value over to the caller, leaving this empty.
  VARIANT release() {
    VARIANT handed = value_;
    VariantInit(&value_);
    return handed;
  }

 private:
  void Take(Bstr text) {
    V_BSTR(&value_) = text.release();
    V_VT(&value_) = VT_BSTR;
  }

  VARIANT value_;
};

// The exception information IDispatch::Invoke fills, freed with it.
class ExceptionInfo {
 public:
  ExceptionInfo() = default;
  ExceptionInfo(const ExceptionInfo&) = delete;
  ExceptionInfo& operator=(const ExceptionInfo&) = delete;
  ~ExceptionInfo() {
    SysFreeString(info_.bstrSource);
    SysFreeString(info_.bstrDescription);
    SysFreeString(info_.bstrHelpFile);
  }
  EXCEPINFO* get() { return &info_; }
  const EXCEPINFO& value() const { return info_; }

 private:
  EXCEPINFO info_{};
};

// A COM pointer taking over the one reference `owned` comes with (a new object, an out parameter
// filled by hand). mingw-w64's ComPtr::Attach adds a reference of its own, unlike the platform's.
template <class T>
Microsoft::WRL::ComPtr<T> Adopt(T* owned) {
  Microsoft::WRL::ComPtr<T> held;
  *held.GetAddressOf() = owned;
  return held;
}

}  // namespace pallwick::win32

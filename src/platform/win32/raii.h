#pragma once
// Owners of the platform's resources: find and file handles, registry keys, BSTRs, VARIANTs, the
// exception information of a dispatch call; the hold of a slim lock; and the taking over of a COM
// reference. Each owner frees what it holds when it goes. Shared by the DLL, its tests and the
// benchmarks; only Windows code includes it.

#include <windows.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

namespace pallwick::win32 {

// The sole owner of one resource of a kind, which `Traits` describes: its Type, Empty() (the value
// that holds nothing), Holds(value) and Free(value), called only for a value that holds something.
// A handle is handed to the platform by value (get), a structure by its address (get) or its
// contents (value); out() is for an API that hands a resource out through a pointer.
template <class Traits>
class Owner {
 public:
  using Type = typename Traits::Type;
  static constexpr bool kHandle = std::is_scalar_v<Type>;

  Owner() noexcept : value_(Traits::Empty()) {}
  // Takes over `owned`.
  explicit Owner(Type owned) noexcept : value_(owned) {}
  Owner(Owner&& other) noexcept : value_(other.release()) {}
  Owner& operator=(Owner&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~Owner() { Free(value_); }

  explicit operator bool() const noexcept { return Traits::Holds(value_); }
  Type get() const noexcept
    requires kHandle
  {
    return value_;
  }
  Type* get() noexcept
    requires(!kHandle)
  {
    return &value_;
  }
  const Type& value() const noexcept { return value_; }

  // Frees what is held and takes over `owned`.
  void reset(Type owned = Traits::Empty()) noexcept {
    Type freed = std::exchange(value_, owned);
    Free(freed);
  }
  // Hands what is held over to the caller, holding nothing after.
  [[nodiscard]] Type release() noexcept { return std::exchange(value_, Traits::Empty()); }
  // For an API that fills the resource in: whatever was held is freed first.
  Type* out() noexcept {
    reset();
    return &value_;
  }

 private:
  static void Free(Type& value) noexcept {
    if (Traits::Holds(value)) Traits::Free(value);
  }

  Type value_;
};

namespace owned {

// The APIs that make these answer INVALID_HANDLE_VALUE or null for failure; neither is ever freed.
struct Handle {
  using Type = HANDLE;
  static Type Empty() { return nullptr; }
  static bool Holds(Type handle) { return handle && handle != INVALID_HANDLE_VALUE; }
};
struct FindSearch : Handle {
  static void Free(Type search) { FindClose(search); }
};
struct KernelObject : Handle {
  static void Free(Type object) { CloseHandle(object); }
};

struct RegistryKey {
  using Type = HKEY;
  static Type Empty() { return nullptr; }
  static bool Holds(Type key) { return key != nullptr; }
  static void Free(Type key) { RegCloseKey(key); }
};

struct Bstr {
  using Type = BSTR;
  static Type Empty() { return nullptr; }
  static bool Holds(Type bstr) { return bstr != nullptr; }
  static void Free(Type bstr) { SysFreeString(bstr); }
};

struct Variant {
  using Type = VARIANT;
  static Type Empty() {
    VARIANT empty;
    VariantInit(&empty);
    return empty;
  }
  static bool Holds(const Type& variant) { return V_VT(&variant) != VT_EMPTY; }
  static void Free(Type& variant) { VariantClear(&variant); }
};

// The texts IDispatch::Invoke fills in.
struct ExceptionInfo {
  using Type = EXCEPINFO;
  static Type Empty() { return EXCEPINFO{}; }
  static bool Holds(const Type& info) { return info.bstrSource || info.bstrDescription || info.bstrHelpFile; }
  static void Free(Type& info) {
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
  }
};

}  // namespace owned

using FindHandle = Owner<owned::FindSearch>;
using FileHandle = Owner<owned::KernelObject>;
using RegistryKey = Owner<owned::RegistryKey>;
// The exception information of one IDispatch::Invoke.
using ExceptionInfo = Owner<owned::ExceptionInfo>;

// A BSTR, made from text; making one throws std::bad_alloc when memory is short. A BSTR to take over
// goes through reset() or out(): a text constructor beside the adopting one would let a string
// literal be taken for a BSTR to free.
class Bstr : public Owner<owned::Bstr> {
 public:
  Bstr() = default;
  explicit Bstr(std::wstring_view text) : Owner(Allocate(text.data(), text.size())) {}
  explicit Bstr(std::u16string_view text) : Owner(Allocate(text.data(), text.size())) {}

  std::wstring_view view() const {
    return get() ? std::wstring_view(get(), SysStringLen(get())) : std::wstring_view();
  }

 private:
  template <class Char>
  static BSTR Allocate(const Char* text, std::size_t length) {
    static_assert(sizeof(Char) == sizeof(OLECHAR));
    BSTR bstr = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text), static_cast<UINT>(length));
    if (!bstr) throw std::bad_alloc();
    return bstr;
  }
};

// A VARIANT, also made holding text (VT_BSTR). The platform's APIs take their VARIANTs by non-const
// pointer, read-only ones too, so get() is that pointer.
class Variant : public Owner<owned::Variant> {
 public:
  using Owner::Owner;
  explicit Variant(std::wstring_view text) { Hold(Bstr(text)); }
  explicit Variant(std::u16string_view text) { Hold(Bstr(text)); }

  VARTYPE type() const { return V_VT(&value()); }

 private:
  void Hold(Bstr text) {
    V_BSTR(get()) = text.release();
    V_VT(get()) = VT_BSTR;
  }
};

// Holds a slim lock for its scope: exclusively, or shared with other readers.
class Locked {
 public:
  enum Access { kExclusive, kShared };
  explicit Locked(SRWLOCK& lock, Access access = kExclusive) : lock_(lock), access_(access) {
    access_ == kShared ? AcquireSRWLockShared(&lock_) : AcquireSRWLockExclusive(&lock_);
  }
  ~Locked() { access_ == kShared ? ReleaseSRWLockShared(&lock_) : ReleaseSRWLockExclusive(&lock_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  SRWLOCK& lock_;
  Access access_;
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

/*
 * Gives a client what it needs to create the Watch object and call it: the class and interface
 * identifiers, the numbers its two events arrive under, and its methods as pure virtuals on top of
 * IDispatch. A call is made by a method's place in the table, so order and signatures matter and
 * names do not.
 */
#pragma once
// The Watch object's published identifiers and operation table, declared here on their own like
// scan_layout.h's, so that every call through them checks the published layout.

#include <windows.h>
#include <oaidl.h>

namespace e2e {

inline constexpr CLSID kClsidWatch = {0xE8E4CDA3, 0xAEBF, 0x4CB0, {0xA0, 0x6E, 0x0C, 0x56, 0x8C, 0xF8, 0x5B, 0xF0}};
inline constexpr IID kIidWatch = {0x3F0990EA, 0x2DCB, 0x4B2D, {0xAE, 0x8F, 0x24, 0xD8, 0xAE, 0xC3, 0x54, 0x89}};
inline constexpr IID kIidWatchEvents = {0xEEB84067, 0xC82F, 0x4976, {0xAB, 0x6A, 0x81, 0x1C, 0xF5, 0x8F, 0x8F, 0x08}};

// The numbers a connected sink gets in Invoke: Changed brings one argument, the change object, and
// the failure event brings three.
inline constexpr DISPID kDispidChanged = 1;
inline constexpr DISPID kDispidWatchFailure = 2;

// The seven methods of IUnknown and IDispatch come first, so the one numbered 1 is at index 7 of
// the table and Start, numbered 15, at index 21. A method added or moved, or a virtual destructor,
// would shift all that follow.
struct IWatchLayout : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Filter(BSTR* result) = 0;  // 1
  virtual HRESULT STDMETHODCALLTYPE put_Filter(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ExcludeDirectories(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ExcludeDirectories(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IncludeHidden(VARIANT_BOOL* result) = 0;  // 5
  virtual HRESULT STDMETHODCALLTYPE put_IncludeHidden(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Subdirectories(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Subdirectories(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Kind(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Kind(VARIANT* value) = 0;  // 10
  virtual HRESULT STDMETHODCALLTYPE get_SettleTime(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_SettleTime(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RescanInterval(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_RescanInterval(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE Start(VARIANT* root) = 0;  // 15
  virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
  virtual HRESULT STDMETHODCALLTYPE Wait(VARIANT* timeout, IDispatch** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Pending(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Running(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ErrorNum(short* result) = 0;  // 20
  virtual HRESULT STDMETHODCALLTYPE put_ErrorNum(short value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ErrorDesc(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ErrorDesc(BSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ErrorSrc(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ErrorSrc(BSTR value) = 0;  // 25
};

}  // namespace e2e

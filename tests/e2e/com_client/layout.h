/*
 * Lets the tests call the DLL's COM objects straight through their virtual tables. Each struct
 * derives from IDispatch and adds pure virtual members, so the order of declaration alone decides
 * which slot a call lands in, and the signature decides how its arguments are passed. A test
 * obtains a pointer with one of the identifiers, holds it as the matching struct and calls it.
 * ITricksLayout is the entry point: its getters hand out collections and an item description,
 * which are called through the other two structs.
 */
#pragma once
// Pallwick's published identifiers and operation tables, declared here on their own rather than taken
// from the product's headers, so that every call through them checks the published layout.

#include <windows.h>
#include <oaidl.h>

// The Win32 macro would rename the CopyFile member.
#undef CopyFile

namespace e2e {

// The five identifiers up to kIidTricksEvents differ in their first field alone: class 5531EA0A
// goes with interface 5531EA09, and class 5531EA08 with 5531EA07. The registration tests spell the
// same values out as registry key text, so a change here has to be made there too.
inline constexpr CLSID kClsidTricks = {0x5531EA0A, 0xA66C, 0x11D1, {0x97, 0x8E, 0x00, 0x40, 0x05, 0x30, 0xF5, 0x26}};
inline constexpr CLSID kClsidItemDesc = {0x5531EA08, 0xA66C, 0x11D1, {0x97, 0x8E, 0x00, 0x40, 0x05, 0x30, 0xF5, 0x26}};
inline constexpr IID kIidTricks = {0x5531EA09, 0xA66C, 0x11D1, {0x97, 0x8E, 0x00, 0x40, 0x05, 0x30, 0xF5, 0x26}};
inline constexpr IID kIidItemDesc = {0x5531EA07, 0xA66C, 0x11D1, {0x97, 0x8E, 0x00, 0x40, 0x05, 0x30, 0xF5, 0x26}};
inline constexpr IID kIidTricksEvents = {0x5531EA0B, 0xA66C, 0x11D1, {0x97, 0x8E, 0x00, 0x40, 0x05, 0x30, 0xF5, 0x26}};
// Shares nothing with the 5531EA.. family, and another library may have registered it as well. The
// registration tests rely on that when they plant a foreign entry under this interface's key.
inline constexpr IID kIidCollection = {0xA4C46780, 0x499F, 0x101B, {0xBB, 0x78, 0x00, 0xAA, 0x00, 0x38, 0x3C, 0xBB}};
inline constexpr GUID kLibid = {0x1DCEBD53, 0x75D9, 0x11D1, {0x97, 0x65, 0x00, 0x40, 0x05, 0x30, 0xF5, 0x26}};
inline constexpr GUID kStdOleLibid = {0x00020430, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

inline constexpr DISPID kDispidErrorEvent = 1;

// Slot order Item, Add, Count, Remove, _NewEnum after IDispatch.
struct ICollectionLayout : IDispatch {
  // IDispatch fills table indexes 0 to 6 (three from IUnknown, four of its own), so Item is index
  // 7 and NewEnum, four further on, is index 11. Inserting or moving a line here would send calls
  // to the wrong function without a compile error.
  virtual HRESULT STDMETHODCALLTYPE Item(VARIANT* index, VARIANT* result) = 0;
  // Through the table all four pointers have to be passed. A caller going through Invoke can pass
  // the item alone, as the load test does.
  virtual HRESULT STDMETHODCALLTYPE Add(VARIANT* item, VARIANT* key, VARIANT* before, VARIANT* after) = 0;
  virtual HRESULT STDMETHODCALLTYPE Count(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE Remove(VARIANT* index) = 0;
  // Hands back a plain IUnknown with a reference the caller must release; IEnumVARIANT has to be
  // queried from it before anything can be fetched.
  virtual HRESULT STDMETHODCALLTYPE NewEnum(IUnknown** result) = 0;
};

// Three slots per property, in the order get, put, putref, with VARIANT pointers throughout.
// Property number i, counted from 0, starts at position 3 * i + 1, so get_Attr (i = 2) is position
// 7. ItemDescMembers computes its positions by the same rule.
struct IItemDescLayout : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_FullName(VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_FullName(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE putref_FullName(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ItemSize(VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ItemSize(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE putref_ItemSize(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Attr(VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Attr(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE putref_Attr(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_LastModified(VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_LastModified(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE putref_LastModified(VARIANT* value) = 0;
};

// Positions 2, 5 and 8 are the value assignments the type library leaves out.
struct ITricksLayout : IDispatch {
  // The returned interface carries a reference that the caller owns, which is why the tests
  // receive it in a ComPtr.
  virtual HRESULT STDMETHODCALLTYPE get_DirList(ICollectionLayout** result) = 0;         // 1
  // Has to stay declared although the type library does not list it: without this line
  // putref_DirList would move from position 3 to 2, and each later member would be called one slot
  // too early.
  virtual HRESULT STDMETHODCALLTYPE let_DirList(ICollectionLayout* value) = 0;           // 2
  virtual HRESULT STDMETHODCALLTYPE putref_DirList(ICollectionLayout* value) = 0;        // 3
  virtual HRESULT STDMETHODCALLTYPE get_FileList(ICollectionLayout** result) = 0;        // 4
  virtual HRESULT STDMETHODCALLTYPE let_FileList(ICollectionLayout* value) = 0;          // 5
  virtual HRESULT STDMETHODCALLTYPE putref_FileList(ICollectionLayout* value) = 0;       // 6
  virtual HRESULT STDMETHODCALLTYPE get_ThisItem(IItemDescLayout** result) = 0;          // 7
  virtual HRESULT STDMETHODCALLTYPE let_ThisItem(IItemDescLayout* value) = 0;            // 8
  virtual HRESULT STDMETHODCALLTYPE putref_ThisItem(IItemDescLayout* value) = 0;         // 9
  // Position p sits at table index p + 6, so ErrorNum's getter at position 10 is index 16. The
  // value is a 16-bit short, not a long: a getter writes just two bytes through the pointer.
  virtual HRESULT STDMETHODCALLTYPE get_ErrorNum(short* result) = 0;                     // 10
  virtual HRESULT STDMETHODCALLTYPE put_ErrorNum(short value) = 0;                       // 11
  // By the COM rules the caller frees the string it gets here with SysFreeString, and keeps
  // ownership of the one it passes to the put below.
  virtual HRESULT STDMETHODCALLTYPE get_ErrorDesc(BSTR* result) = 0;                     // 12
  virtual HRESULT STDMETHODCALLTYPE put_ErrorDesc(BSTR value) = 0;                       // 13
  virtual HRESULT STDMETHODCALLTYPE get_ErrorSrc(BSTR* result) = 0;                      // 14
  virtual HRESULT STDMETHODCALLTYPE put_ErrorSrc(BSTR value) = 0;                        // 15
  // From here on the members are methods. What a method answers comes back through the last
  // pointer, separately from the HRESULT, so a test has to look at both.
  virtual HRESULT STDMETHODCALLTYPE CleanDirList(VARIANT* result) = 0;                   // 16
  virtual HRESULT STDMETHODCALLTYPE CleanFileList(VARIANT* result) = 0;                  // 17
  virtual HRESULT STDMETHODCALLTYPE DirScanRecursive(VARIANT* OrigPath, VARIANT* result) = 0;  // 18
  virtual HRESULT STDMETHODCALLTYPE DirScanSimple(VARIANT* OrigPath, VARIANT* result) = 0;     // 19
  // Answers a short where the scans around it answer a VARIANT; the pointer must match, since the
  // callee writes exactly that type.
  virtual HRESULT STDMETHODCALLTYPE RemoveFromDirList(VARIANT* str, short* result) = 0;        // 20
  virtual HRESULT STDMETHODCALLTYPE FileScanSimple(VARIANT* strDir, VARIANT* strFilter, VARIANT* result) = 0;     // 21
  virtual HRESULT STDMETHODCALLTYPE FileScanRecursive(VARIANT* strDir, VARIANT* strFilter, VARIANT* result) = 0;  // 22
  virtual HRESULT STDMETHODCALLTYPE GetProperties(VARIANT* StrName, VARIANT* result) = 0;      // 23
  virtual HRESULT STDMETHODCALLTYPE CreateNewDirectory(VARIANT* strDirName, VARIANT* result) = 0;  // 24
  // VARIANT_TRUE is -1, not 1, so a result should be compared with VARIANT_TRUE or VARIANT_FALSE
  // and never with TRUE.
  virtual HRESULT STDMETHODCALLTYPE IsExists(VARIANT* strPath, VARIANT_BOOL* result) = 0;      // 25
  virtual HRESULT STDMETHODCALLTYPE DeleteFromDisk(VARIANT* strFiles, VARIANT_BOOL* result) = 0;   // 26
  // Destination first, source second: the reverse of the Win32 function of the same name. Both are
  // VARIANT pointers, so the compiler cannot notice swapped arguments.
  virtual HRESULT STDMETHODCALLTYPE CopyFile(VARIANT* dstFile, VARIANT* srcFile, VARIANT_BOOL* result) = 0;  // 27
};

}  // namespace e2e

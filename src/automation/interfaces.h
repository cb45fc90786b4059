#pragma once
// The C++ side of the component's interfaces. The vtable order here is the one place that order is
// kept: the type library generator reads each member's position (FUNCDESC.oVft) and parameter types
// from these declarations and stops the build where its descriptions do not match them.

#include <windows.h>
#include <oaidl.h>
#include <ocidl.h>

// The Windows headers map CopyFile to CopyFileW; _Tricks has a member of that name.
#undef CopyFile

namespace pallwick::automation {

namespace dispid {
inline constexpr DISPID kDirList = 0x40030000;
inline constexpr DISPID kFileList = 0x40030001;
inline constexpr DISPID kThisItem = 0x40030006;
inline constexpr DISPID kErrorNum = 0x40030007;
inline constexpr DISPID kErrorDesc = 0x40030008;
inline constexpr DISPID kErrorSrc = 0x40030009;
inline constexpr DISPID kCleanDirList = 0x60030001;
inline constexpr DISPID kCleanFileList = 0x60030002;
inline constexpr DISPID kDirScanRecursive = 0x60030005;
inline constexpr DISPID kDirScanSimple = 0x60030007;
inline constexpr DISPID kRemoveFromDirList = 0x60030008;
inline constexpr DISPID kFileScanSimple = 0x60030009;
inline constexpr DISPID kFileScanRecursive = 0x6003000A;
inline constexpr DISPID kGetProperties = 0x6003000B;
inline constexpr DISPID kCreateNewDirectory = 0x6003000C;
inline constexpr DISPID kIsExists = 0x6003000D;
inline constexpr DISPID kDeleteFromDisk = 0x6003000E;
inline constexpr DISPID kCopyFile = 0x6003000F;

// _ItemDesc: FullName, ItemSize, Attr, LastModified in this order from here.
inline constexpr DISPID kFirstItemField = 0x40030000;

inline constexpr DISPID kErrorEvent = 1;

inline constexpr DISPID kCollectionItem = DISPID_VALUE;
inline constexpr DISPID kCollectionAdd = 1;
inline constexpr DISPID kCollectionCount = 2;
inline constexpr DISPID kCollectionRemove = 3;
}  // namespace dispid

// Collection {A4C46780-499F-101B-BB78-00AA00383CBB}: Item, Add, Count, Remove, _NewEnum.
struct ICollection : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE Item(VARIANT* index, VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE Add(VARIANT* item, VARIANT* key, VARIANT* before, VARIANT* after) = 0;
  virtual HRESULT STDMETHODCALLTYPE Count(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE Remove(VARIANT* index) = 0;
  virtual HRESULT STDMETHODCALLTYPE NewEnum(IUnknown** result) = 0;
};

// _ItemDesc: get, put and putref of each of its four VARIANT members.
struct IItemDesc : IDispatch {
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

// _Tricks. The value assignments of the three object properties hold table positions the type
// library does not describe; dispatch clients never reach them.
struct ITricks : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_DirList(ICollection** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE let_DirList(ICollection* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE putref_DirList(ICollection* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FileList(ICollection** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE let_FileList(ICollection* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE putref_FileList(ICollection* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ThisItem(IItemDesc** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE let_ThisItem(IItemDesc* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE putref_ThisItem(IItemDesc* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ErrorNum(short* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ErrorNum(short value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ErrorDesc(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ErrorDesc(BSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ErrorSrc(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ErrorSrc(BSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE CleanDirList(VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE CleanFileList(VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE DirScanRecursive(VARIANT* origPath, VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE DirScanSimple(VARIANT* origPath, VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveFromDirList(VARIANT* str, short* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE FileScanSimple(VARIANT* strDir, VARIANT* strFilter, VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE FileScanRecursive(VARIANT* strDir, VARIANT* strFilter, VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetProperties(VARIANT* strName, VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateNewDirectory(VARIANT* strDirName, VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsExists(VARIANT* strPath, VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE DeleteFromDisk(VARIANT* strFiles, VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE CopyFile(VARIANT* dstFile, VARIANT* srcFile, VARIANT_BOOL* result) = 0;
};

}  // namespace pallwick::automation

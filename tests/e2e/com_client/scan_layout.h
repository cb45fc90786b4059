/*
 * Calls the Scan object's COM interfaces straight through their virtual tables, so a method's
 * place in its struct, not its name, decides which function runs. A client starts from
 * IScanLayout, whose Find and WriteCsv walk a tree under the current settings. Find returns an
 * IDispatch that is queried with the matching IID for IScanResultsLayout, and its enumeration
 * yields entries queried in the same way. Progress and failures reach the client during a walk
 * through the connection point for kIidScanEvents.
 */
#pragma once
// The Scan object's published identifiers and operation tables, declared here on their own like
// layout.h's, so that every call through them checks the published layout.

#include <windows.h>
#include <oaidl.h>

namespace e2e {

// Spelled out as values so that a changed identifier in the library makes a client's creation or
// QueryInterface call fail instead of being picked up silently.
inline constexpr CLSID kClsidScan = {0x7B5C2596, 0xE493, 0x4F59, {0xAC, 0xB1, 0x13, 0x64, 0x20, 0x11, 0xE5, 0xC1}};
inline constexpr IID kIidScan = {0x4576874A, 0x7B2A, 0x458E, {0xBE, 0xB4, 0x3D, 0x9A, 0x05, 0xD6, 0xA2, 0x58}};
inline constexpr IID kIidScanEvents = {0x479BB81D, 0x39BD, 0x4DC8, {0x8E, 0x89, 0x67, 0x16, 0xA4, 0x7B, 0xEB, 0x12}};
inline constexpr IID kIidScanResults = {0xD383EFF6, 0xB6CA, 0x4066, {0x89, 0xE5, 0x81, 0xF8, 0xCF, 0x05, 0xB8, 0xD4}};
inline constexpr IID kIidScanEntry = {0x958331AA, 0x9CE8, 0x404A, {0xB8, 0x2B, 0x59, 0xC9, 0xFD, 0x2F, 0xFF, 0x68}};
inline constexpr IID kIidScanFailure = {0x320B2BA8, 0xE552, 0x4115, {0xBA, 0x57, 0xF1, 0xA2, 0x0B, 0x65, 0x2B, 0xDE}};
inline constexpr IID kIidChangeResults = {0xED832BE2, 0x967B, 0x4B51, {0xB0, 0x06, 0xD1, 0xC7, 0x13, 0x29, 0xA8, 0x1F}};
inline constexpr IID kIidChange = {0xC940CD1C, 0x8542, 0x42DB, {0xBA, 0xE9, 0x04, 0xA4, 0xC1, 0xFE, 0xB7, 0x2F}};
inline constexpr IID kIidTreeResults = {0xB9F75653, 0x82AC, 0x4C97, {0xBE, 0xDB, 0x62, 0xBF, 0x45, 0xDD, 0x79, 0x3C}};
inline constexpr GUID kScanLibid = {0xDB517B9C, 0x4D62, 0x4F58, {0x8E, 0x7D, 0x53, 0xCC, 0x2E, 0x7E, 0xE2, 0xB1}};

// A sink receives both events through its one IDispatch::Invoke and tells them apart by these
// numbers.
inline constexpr DISPID kDispidProgress = 1;
inline constexpr DISPID kDispidFailure = 2;

// IDispatch takes the first seven slots, so get_Filter is at zero-based index 7 and get_MaxDepth,
// the fifth here, at index 11. Inserting, removing or reordering a method shifts every later call
// onto the wrong function. A virtual destructor would take a slot too, so the struct has none.
struct IScanLayout : IDispatch {
  // A BSTR handed out through a result pointer belongs to the caller, who frees it with
  // SysFreeString.
  virtual HRESULT STDMETHODCALLTYPE get_Filter(BSTR* result) = 0;                // 1
  virtual HRESULT STDMETHODCALLTYPE put_Filter(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ExcludeDirectories(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ExcludeDirectories(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_MaxDepth(long* result) = 0;              // 5
  // The VARIANT may be a VT_BYREF | VT_VARIANT reference, which is followed to its value. Text
  // such as "x" gives 0x800A000D, and a null pointer gives E_POINTER.
  virtual HRESULT STDMETHODCALLTYPE put_MaxDepth(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_MinSize(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_MinSize(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_MaxSize(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_MaxSize(VARIANT* value) = 0;             // 10
  virtual HRESULT STDMETHODCALLTYPE get_ModifiedAfter(VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ModifiedAfter(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ModifiedBefore(VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ModifiedBefore(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IncludeHidden(VARIANT_BOOL* result) = 0;  // 15
  virtual HRESULT STDMETHODCALLTYPE put_IncludeHidden(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Kind(long* result) = 0;
  // 2 lists directories and 3 lists files and directories. 4 is refused with 0x800A0005 and the
  // earlier value stays in force.
  virtual HRESULT STDMETHODCALLTYPE put_Kind(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Sorted(VARIANT_BOOL* result) = 0;
  // Sorted order ignores case and goes depth first: A, A1, deep.txt, a1.txt, a.txt, B, b.log.
  virtual HRESULT STDMETHODCALLTYPE put_Sorted(VARIANT* value) = 0;              // 20
  virtual HRESULT STDMETHODCALLTYPE get_DirectoryTotals(VARIANT_BOOL* result) = 0;
  // With totals on, a directory is reported after its contents, because its sums are known only
  // then: A1 comes before A.
  virtual HRESULT STDMETHODCALLTYPE put_DirectoryTotals(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FollowLinks(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_FollowLinks(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ProgressInterval(long* result) = 0;      // 25
  // Counted in milliseconds of the system tick count; 0 turns Progress off.
  virtual HRESULT STDMETHODCALLTYPE put_ProgressInterval(VARIANT* value) = 0;
  // The walk advances as the enumeration is read, so a directory deleted between two reads can
  // still fail. A missing root also returns results: they enumerate nothing and hold one failure.
  virtual HRESULT STDMETHODCALLTYPE Find(VARIANT* root, IDispatch** result) = 0;
  // Returns S_OK even when the export fails or is cancelled. The row count is then 0, ErrorNum
  // holds the reason (76 for a missing root, 18 for a cancel) and the old destination file stays.
  virtual HRESULT STDMETHODCALLTYPE WriteCsv(VARIANT* root, VARIANT* path, double* result) = 0;
  // May be called from inside a Progress or Failure handler, and the walk then ends without
  // handing out further entries.
  virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_LastResults(IDispatch** result) = 0;     // 30
  // Set before the Failure event is raised, so a handler can already read it.
  virtual HRESULT STDMETHODCALLTYPE get_ErrorNum(short* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ErrorNum(short value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ErrorDesc(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ErrorDesc(BSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ErrorSrc(BSTR* result) = 0;              // 35
  virtual HRESULT STDMETHODCALLTYPE put_ErrorSrc(BSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RawCsv(VARIANT_BOOL* result) = 0;
  // While False, a name that begins with =, +, - or @ gets a leading apostrophe in the Name
  // column: =1+2.txt becomes '=1+2.txt. The Path column is the same either way.
  virtual HRESULT STDMETHODCALLTYPE put_RawCsv(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE WriteSnapshot(VARIANT* root, VARIANT* path, double* result) = 0;  // 40
  virtual HRESULT STDMETHODCALLTYPE Changes(VARIANT* path, VARIANT* replace, IDispatch** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE CopyTree(VARIANT* root, VARIANT* destination, IDispatch** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE MoveTree(VARIANT* root, VARIANT* destination, IDispatch** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE DeleteTree(VARIANT* root, IDispatch** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WhatIf(VARIANT_BOOL* result) = 0;                           // 45
  virtual HRESULT STDMETHODCALLTYPE put_WhatIf(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Overwrite(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Overwrite(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Purge(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Purge(VARIANT* value) = 0;                                 // 50
  virtual HRESULT STDMETHODCALLTYPE get_RemoveEmptyDirectories(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_RemoveEmptyDirectories(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Retries(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Retries(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RetryWait(long* result) = 0;                               // 55
  virtual HRESULT STDMETHODCALLTYPE put_RetryWait(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_LogPath(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_LogPath(VARIANT* value) = 0;
};

// This table has no NewEnum, so its first own slot is a count. A pointer to one of the enumerable
// results must not be used through it.
struct ITreeResultsLayout : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_FilesDone(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BytesDone(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FilesSkipped(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DirectoriesCreated(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DirectoriesRemoved(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FilesPurged(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Failures(IDispatch** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Cancelled(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Finished(VARIANT_BOOL* result) = 0;
};

struct IScanResultsLayout : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE NewEnum(IUnknown** result) = 0;
  // Counts and byte sums are doubles because a Long ends at 2147483647; a double holds whole
  // numbers exactly up to 2^53.
  virtual HRESULT STDMETHODCALLTYPE get_FilesFound(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BytesFound(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DirectoriesFound(double* result) = 0;
  // The IDispatch is a collection, queried with kIidCollection and indexed from 1.
  virtual HRESULT STDMETHODCALLTYPE get_Failures(IDispatch** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Cancelled(VARIANT_BOOL* result) = 0;
  // False after a cancel and also when the root could not be read, so Cancelled alone doesn't show
  // that a listing is complete.
  virtual HRESULT STDMETHODCALLTYPE get_Finished(VARIANT_BOOL* result) = 0;
};

struct IScanEntryLayout : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Path(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Parent(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsDirectory(VARIANT_BOOL* result) = 0;
  // Check the type before reading the value: a file of 2147483647 bytes gives VT_I4, one of
  // 2147483648 gives VT_R8.
  virtual HRESULT STDMETHODCALLTYPE get_Size(VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Modified(DATE* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Attributes(long* result) = 0;
  // Counted from 0 for entries directly under the root.
  virtual HRESULT STDMETHODCALLTYPE get_Depth(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TotalFiles(VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TotalBytes(VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TotalDirectories(VARIANT* result) = 0;
};

struct IChangeResultsLayout : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE NewEnum(IUnknown** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Added(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Removed(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Modified(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Moved(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Failures(IDispatch** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Cancelled(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Finished(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE WriteCsv(VARIANT* path, double* result) = 0;
};

struct IChangeLayout : IDispatch {
  // Text here, whereas the Kind setting of IScanLayout is a number.
  virtual HRESULT STDMETHODCALLTYPE get_Kind(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Path(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_OldPath(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsDirectory(VARIANT_BOOL* result) = 0;
  // A plain double at any size, unlike the entry's Size, which changes its VARIANT type.
  virtual HRESULT STDMETHODCALLTYPE get_Size(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_OldSize(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Modified(DATE* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_OldModified(DATE* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Attributes(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_OldAttributes(long* result) = 0;
};

struct IScanFailureLayout : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Path(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Number(long* result) = 0;
  // Names the path as well as the reason, as in "Path not found: " followed by the directory.
  virtual HRESULT STDMETHODCALLTYPE get_Description(BSTR* result) = 0;
};

}  // namespace e2e

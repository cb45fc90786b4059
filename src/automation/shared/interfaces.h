/*
 * Declares what callers of the component's objects rely on: the member numbers (DISPIDs) for
 * callers that go through IDispatch::Invoke, and abstract structs for callers that go through the
 * vtable. A scripting client turns a member's name into its number, while a C++ client calls the
 * slot directly, so both routes have to end at the same member. Each struct derives straight from
 * IDispatch, whose seven slots, three of them IUnknown's, come first; a struct's own members
 * therefore start at slot 7. A number is unique only within its interface, so the same value
 * returns in many groups and means nothing without the interface it is used on.
 */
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
// _Tricks: the properties are numbered from 0x40030000 and the methods from 0x60030001.
// kFirstItemField below has the same value as kDirList without a clash, because it belongs to
// _ItemDesc.
inline constexpr DISPID kDirList = 0x40030000;
inline constexpr DISPID kFileList = 0x40030001;
// The numbering jumps from 0x40030001 to 0x40030006 here, and the methods skip 0x60030003, 4 and
// 6. A member's number therefore cannot be worked out from its position in ITricks; use the
// constants.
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

// __Tricks: an event's number is what EventPoint::Fire takes as its id. It goes to the sinks, so
// it does not collide with the 1 of kCollectionAdd, which is a call made on a collection.
inline constexpr DISPID kErrorEvent = 1;

// DISPID_VALUE is 0, the default member, so a script's list(1) reaches Item without naming it.
// NewEnum has no constant in this group: automation clients ask for an enumerator by the
// platform's own DISPID_NEWENUM, -4.
inline constexpr DISPID kCollectionItem = DISPID_VALUE;
inline constexpr DISPID kCollectionAdd = 1;
inline constexpr DISPID kCollectionCount = 2;
inline constexpr DISPID kCollectionRemove = 3;
}  // namespace dispid

// Collection {A4C46780-499F-101B-BB78-00AA00383CBB}: Item, Add, Count, Remove, _NewEnum.
struct ICollection : IDispatch {
  // Slot 7, the first after IDispatch's. As a byte offset, the form oVft has, that is 7 * 8 = 56
  // in a 64-bit build and 7 * 4 = 28 in a 32-bit one; NewEnum, slot 11, is at 88 or 44.
  virtual HRESULT STDMETHODCALLTYPE Item(VARIANT* index, VARIANT* result) = 0;
  // Automation passes an omitted optional VARIANT as VT_ERROR holding DISP_E_PARAMNOTFOUND, not as
  // a null pointer, so key, before and after have to be tested for that value to tell "not given"
  // from "given".
  virtual HRESULT STDMETHODCALLTYPE Add(VARIANT* item, VARIANT* key, VARIANT* before, VARIANT* after) = 0;
  virtual HRESULT STDMETHODCALLTYPE Count(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE Remove(VARIANT* index) = 0;
  // The result is typed IUnknown**, as For Each expects: the client queries it for IEnumVARIANT
  // itself and releases it when the loop ends.
  virtual HRESULT STDMETHODCALLTYPE NewEnum(IUnknown** result) = 0;
};

// _ItemDesc: get, put and putref of each of its four VARIANT members.
struct IItemDesc : IDispatch {
  // The fields take three slots each, so a slot is 7 + 3 * field + accessor, with get, put and
  // putref as 0, 1 and 2. put_Attr is 7 + 3 * 2 + 1 = 14. The three accessors of a field share one
  // DISPID, kFirstItemField + field (0x40030002 for Attr), and the flags of the Invoke call tell
  // them apart.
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
  // A returned interface pointer carries a reference that the caller releases, by the COM rule for
  // out parameters.
  virtual HRESULT STDMETHODCALLTYPE get_DirList(ICollection** result) = 0;
  // Slot 8 has to stay although no type library member leads to it. Without it putref_DirList
  // would move from 9 to 8 and every later member would move with it, so a client built against
  // the old table would call the wrong method.
  virtual HRESULT STDMETHODCALLTYPE let_DirList(ICollection* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE putref_DirList(ICollection* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FileList(ICollection** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE let_FileList(ICollection* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE putref_FileList(ICollection* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ThisItem(IItemDesc** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE let_ThisItem(IItemDesc* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE putref_ThisItem(IItemDesc* value) = 0;
  // A short holds -32768 to 32767, so a full HRESULT such as 0x80070005 does not fit in it.
  // IScanFailure::get_Number is a long and has the room.
  virtual HRESULT STDMETHODCALLTYPE get_ErrorNum(short* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ErrorNum(short value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ErrorDesc(BSTR* result) = 0;
  // A BSTR passed in stays the caller's, so an implementation that keeps the text needs its own
  // copy. One handed out by a get is the caller's to free with SysFreeString.
  virtual HRESULT STDMETHODCALLTYPE put_ErrorDesc(BSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ErrorSrc(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ErrorSrc(BSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE CleanDirList(VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE CleanFileList(VARIANT* result) = 0;
  // The path comes as a VARIANT* and not as a BSTR, so the vtable call itself converts nothing:
  // whatever type the script passed arrives as it is, possibly as a reference to another VARIANT
  // (VT_BYREF).
  virtual HRESULT STDMETHODCALLTYPE DirScanRecursive(VARIANT* origPath, VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE DirScanSimple(VARIANT* origPath, VARIANT* result) = 0;
  // The result is a short, not the VARIANT_BOOL of IsExists, DeleteFromDisk and CopyFile. Both are
  // 16 bits wide in C++, so the compiler does not notice a mix-up, but the type library keeps the
  // two types apart.
  virtual HRESULT STDMETHODCALLTYPE RemoveFromDirList(VARIANT* str, short* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE FileScanSimple(VARIANT* strDir, VARIANT* strFilter, VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE FileScanRecursive(VARIANT* strDir, VARIANT* strFilter, VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetProperties(VARIANT* strName, VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateNewDirectory(VARIANT* strDirName, VARIANT* result) = 0;
  // True has to be VARIANT_TRUE, which is -1. With a 1 in its place a script's Not would give -2,
  // which still counts as true.
  virtual HRESULT STDMETHODCALLTYPE IsExists(VARIANT* strPath, VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE DeleteFromDisk(VARIANT* strFiles, VARIANT_BOOL* result) = 0;
  // The destination comes first, the reverse of the Win32 function of the same name and of
  // IScan::CopyTree. Both parameters are VARIANT*, so swapped arguments compile. With the macro
  // undefined above, code that includes this header has to call the Win32 function as CopyFileW.
  virtual HRESULT STDMETHODCALLTYPE CopyFile(VARIANT* dstFile, VARIANT* srcFile, VARIANT_BOOL* result) = 0;
};

// The Scan object's interfaces, described by its own type library.
namespace scan_dispid {
// _Scan: each setting is one DISPID for its get and put.
inline constexpr DISPID kFilter = 1;
// Several names here also exist in dispid and watch_dispid with other values: kErrorNum is 30 here
// and 0x40030007 there, and kIncludeHidden is 8 here and 3 for _Watch. Qualify them with the right
// namespace, as the wrong one compiles too.
inline constexpr DISPID kExcludeDirectories = 2;
inline constexpr DISPID kMaxDepth = 3;
inline constexpr DISPID kMinSize = 4;
inline constexpr DISPID kMaxSize = 5;
inline constexpr DISPID kModifiedAfter = 6;
inline constexpr DISPID kModifiedBefore = 7;
inline constexpr DISPID kIncludeHidden = 8;
inline constexpr DISPID kKind = 9;
inline constexpr DISPID kSorted = 10;
inline constexpr DISPID kDirectoryTotals = 11;
inline constexpr DISPID kFollowLinks = 12;
inline constexpr DISPID kProgressInterval = 13;
// RawCsv, WriteSnapshot and Changes continue the numbers of the early settings, but their slots
// come after ErrorSrc. Number order and slot order are independent; only the slots depend on where
// a member is declared.
inline constexpr DISPID kRawCsv = 14;
inline constexpr DISPID kWriteSnapshot = 15;
inline constexpr DISPID kChanges = 16;
// _Scan uses 1 to 23, 30 to 32 and 40 to 46, counting the tree actions further down. A new member
// needs a number outside those ranges, since a repeated one would give two members the same Invoke
// call.
inline constexpr DISPID kFind = 20;
inline constexpr DISPID kWriteCsv = 21;
inline constexpr DISPID kCancel = 22;
inline constexpr DISPID kLastResults = 23;
inline constexpr DISPID kErrorNum = 30;
inline constexpr DISPID kErrorDesc = 31;
inline constexpr DISPID kErrorSrc = 32;

// _ScanResults
inline constexpr DISPID kFilesFound = 1;
inline constexpr DISPID kBytesFound = 2;
inline constexpr DISPID kDirectoriesFound = 3;
inline constexpr DISPID kFailures = 4;
inline constexpr DISPID kCancelled = 5;
inline constexpr DISPID kFinished = 6;

// _ScanEntry: Path is the default member, so an entry prints as its path.
inline constexpr DISPID kPath = DISPID_VALUE;
// From here the numbers follow the slots: a member's slot is its DISPID plus 7, so Name (1) is
// slot 8 and TotalDirectories (10) is slot 17. Path, with DISPID 0, fits as slot 7.
inline constexpr DISPID kName = 1;
inline constexpr DISPID kParent = 2;
inline constexpr DISPID kIsDirectory = 3;
inline constexpr DISPID kSize = 4;
inline constexpr DISPID kModified = 5;
inline constexpr DISPID kAttributes = 6;
inline constexpr DISPID kDepth = 7;
inline constexpr DISPID kTotalFiles = 8;
inline constexpr DISPID kTotalBytes = 9;
inline constexpr DISPID kTotalDirectories = 10;

// _ScanFailure: Path is the default member too.
inline constexpr DISPID kNumber = 1;
inline constexpr DISPID kDescription = 2;

// __Scan
inline constexpr DISPID kProgressEvent = 1;
// Event numbers are a contract with the sinks: a script's handler is bound to the number its type
// library gives, so renumbering an event would silently send it to another handler or to none.
inline constexpr DISPID kFailureEvent = 2;

// _ChangeResults
inline constexpr DISPID kAdded = 1;
inline constexpr DISPID kRemoved = 2;
// The member is plain Modified. The constant has a longer name because kModified is already
// _ScanEntry's 5 in this namespace, and the kChange and kChanges prefixes around it keep other
// names apart in the same way.
inline constexpr DISPID kModifiedCount = 3;
inline constexpr DISPID kMoved = 4;
inline constexpr DISPID kChangeFailures = 5;
inline constexpr DISPID kChangesCancelled = 6;
inline constexpr DISPID kChangesFinished = 7;
inline constexpr DISPID kChangesWriteCsv = 8;

// _Change: Path is the default member, as an entry's is.
inline constexpr DISPID kChangeKind = 1;
// Path has no constant in this group: kPath, defined for _ScanEntry, has the same value,
// DISPID_VALUE. Here Path is the second slot, 8, after Kind in slot 7.
inline constexpr DISPID kOldPath = 2;
inline constexpr DISPID kChangeIsDirectory = 3;
inline constexpr DISPID kChangeSize = 4;
inline constexpr DISPID kOldSize = 5;
inline constexpr DISPID kChangeModified = 6;
inline constexpr DISPID kOldModified = 7;
inline constexpr DISPID kChangeAttributes = 8;
inline constexpr DISPID kOldAttributes = 9;

// _Scan's tree actions, and their settings (each one DISPID for its get and put).
inline constexpr DISPID kCopyTree = 17;
// The three actions fill 17 to 19, the gap between kChanges (16) and kFind (20), and their
// settings start again at 40, past the error properties at 30 to 32.
inline constexpr DISPID kMoveTree = 18;
inline constexpr DISPID kDeleteTree = 19;
inline constexpr DISPID kWhatIf = 40;
inline constexpr DISPID kOverwrite = 41;
inline constexpr DISPID kPurge = 42;
inline constexpr DISPID kRemoveEmptyDirectories = 43;
inline constexpr DISPID kRetries = 44;
inline constexpr DISPID kRetryWait = 45;
inline constexpr DISPID kLogPath = 46;

// _TreeResults
inline constexpr DISPID kFilesDone = 1;
// _TreeResults is numbered in slot order, without a default member or an enumerator, so a slot is
// the DISPID plus 6: FilesDone (1) is slot 7 and Finished (9) is slot 15.
inline constexpr DISPID kBytesDone = 2;
inline constexpr DISPID kFilesSkipped = 3;
inline constexpr DISPID kDirectoriesCreated = 4;
inline constexpr DISPID kDirectoriesRemoved = 5;
inline constexpr DISPID kFilesPurged = 6;
inline constexpr DISPID kTreeFailures = 7;
inline constexpr DISPID kTreeCancelled = 8;
inline constexpr DISPID kTreeFinished = 9;
}  // namespace scan_dispid

// _Scan. A setting's assignment takes any VARIANT: its conversion and check are the object's, so a
// wrong value fails with a description of what the setting takes.
struct IScan : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Filter(BSTR* result) = 0;
  // The put takes a VARIANT* where the get returns a BSTR, so a C++ caller cannot pass back what
  // it read without wrapping it in a VARIANT first.
  virtual HRESULT STDMETHODCALLTYPE put_Filter(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ExcludeDirectories(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ExcludeDirectories(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_MaxDepth(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_MaxDepth(VARIANT* value) = 0;
  // Sizes and counts travel as double. A long ends at 2147483647, just under 2 GiB, while a double
  // holds every whole number up to 2^53 (9007199254740992) exactly, and scripts can calculate with
  // it.
  virtual HRESULT STDMETHODCALLTYPE get_MinSize(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_MinSize(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_MaxSize(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_MaxSize(VARIANT* value) = 0;
  // Being a VARIANT, this can also hold no date at all (VT_EMPTY), which a plain DATE cannot
  // express: its 0 is a real day, 30 December 1899.
  virtual HRESULT STDMETHODCALLTYPE get_ModifiedAfter(VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ModifiedAfter(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ModifiedBefore(VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ModifiedBefore(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IncludeHidden(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IncludeHidden(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Kind(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Kind(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Sorted(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Sorted(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DirectoryTotals(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_DirectoryTotals(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FollowLinks(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_FollowLinks(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ProgressInterval(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ProgressInterval(VARIANT* value) = 0;
  // The result is typed IDispatch**, which is enough for a script. A C++ caller that wants the
  // object's own slots has to query it for the interface, and releases the reference it was given.
  virtual HRESULT STDMETHODCALLTYPE Find(VARIANT* root, IDispatch** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE WriteCsv(VARIANT* root, VARIANT* path, double* result) = 0;
  // EventPoint lets a sink call the object while an event is being delivered, so a handler can
  // reach this method before the call that fired the event has returned.
  virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_LastResults(IDispatch** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ErrorNum(short* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ErrorNum(short value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ErrorDesc(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ErrorDesc(BSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ErrorSrc(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ErrorSrc(BSTR value) = 0;
  // Settings added after the first release, after everything a client already calls by its slot.
  virtual HRESULT STDMETHODCALLTYPE get_RawCsv(VARIANT_BOOL* result) = 0;
  // Slot 44. Up to put_ErrorSrc in slot 42 the table is what earlier clients were built against,
  // so an insertion above that point would break them even if every DISPID stayed the same.
  virtual HRESULT STDMETHODCALLTYPE put_RawCsv(VARIANT* value) = 0;
  // What changed since last time.
  virtual HRESULT STDMETHODCALLTYPE WriteSnapshot(VARIANT* root, VARIANT* path, double* result) = 0;
  // Both arguments are VARIANT*, so an omitted replace arrives as the VT_ERROR value and not as
  // false.
  virtual HRESULT STDMETHODCALLTYPE Changes(VARIANT* path, VARIANT* replace, IDispatch** result) = 0;
  // Copy, move and delete of a tree, and their settings.
  virtual HRESULT STDMETHODCALLTYPE CopyTree(VARIANT* root, VARIANT* destination, IDispatch** result) = 0;
  // The source comes first here and in CopyTree, unlike ITricks::CopyFile. With both parameters of
  // one type, a swap would name the wrong tree as the one to move.
  virtual HRESULT STDMETHODCALLTYPE MoveTree(VARIANT* root, VARIANT* destination, IDispatch** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE DeleteTree(VARIANT* root, IDispatch** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WhatIf(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_WhatIf(VARIANT* value) = 0;
  // A long, between the VARIANT_BOOL settings WhatIf and Purge: the value read back is a number
  // and is not limited to yes and no.
  virtual HRESULT STDMETHODCALLTYPE get_Overwrite(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Overwrite(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Purge(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Purge(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RemoveEmptyDirectories(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_RemoveEmptyDirectories(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Retries(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Retries(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RetryWait(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_RetryWait(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_LogPath(BSTR* result) = 0;
  // Slot 63, the end of the table. A new member goes after this one, so that the slots already in
  // use keep their places.
  virtual HRESULT STDMETHODCALLTYPE put_LogPath(VARIANT* value) = 0;
};

// _ScanResults: the enumeration, and what its last enumeration found.
struct IScanResults : IDispatch {
  // The enumerator is slot 7 here but slot 11 in ICollection. Scripts find it by DISPID either
  // way; a vtable caller has to use the right struct.
  virtual HRESULT STDMETHODCALLTYPE NewEnum(IUnknown** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FilesFound(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BytesFound(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DirectoriesFound(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Failures(IDispatch** result) = 0;
  // Cancelled and Finished are two separate answers, so read the one that is meant and do not take
  // either as the opposite of the other.
  virtual HRESULT STDMETHODCALLTYPE get_Cancelled(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Finished(VARIANT_BOOL* result) = 0;
};

// _ScanEntry: one entry of a scan, read-only.
struct IScanEntry : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Path(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Parent(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsDirectory(VARIANT_BOOL* result) = 0;
  // A VARIANT, where IChange::get_Size is a double: the caller has to look at the type before
  // using the value. The three totals below are VARIANTs too.
  virtual HRESULT STDMETHODCALLTYPE get_Size(VARIANT* result) = 0;
  // A DATE is a double that counts days from 30 December 1899, with the time of day as the
  // fraction: 45000.25 is 15 March 2023, 06:00. It carries no time zone.
  virtual HRESULT STDMETHODCALLTYPE get_Modified(DATE* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Attributes(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Depth(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TotalFiles(VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TotalBytes(VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TotalDirectories(VARIANT* result) = 0;
};

// _ScanFailure: a path a scan could not read, and why.
struct IScanFailure : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Path(BSTR* result) = 0;
  // A long has room for all 32 bits of an error code but is signed, so 0x80070005 would read as
  // -2147024891.
  virtual HRESULT STDMETHODCALLTYPE get_Number(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Description(BSTR* result) = 0;
};

// _ChangeResults: the changes one comparison told, in the order told, and how it ended.
struct IChangeResults : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE NewEnum(IUnknown** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Added(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Removed(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Modified(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Moved(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Failures(IDispatch** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Cancelled(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Finished(VARIANT_BOOL* result) = 0;
  // Last in the table, slot 15, with DISPID 8. The number is kChangesWriteCsv; the similar
  // kWriteCsv (21) belongs to _Scan.
  virtual HRESULT STDMETHODCALLTYPE WriteCsv(VARIANT* path, double* result) = 0;
};

// _TreeResults: what one copy, move or delete of a tree did (or would have done), and how it ended.
struct ITreeResults : IDispatch {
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

// _Change: one difference between a snapshot and its tree, read-only.
struct IChange : IDispatch {
  // Text, while the Kind settings of IScan and IWatch are numbers, so the values cannot be
  // compared with each other.
  virtual HRESULT STDMETHODCALLTYPE get_Kind(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Path(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_OldPath(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsDirectory(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Size(double* result) = 0;
  // Size, Modified and Attributes each have an Old twin directly after them, in the slots and in
  // the numbers alike. A swapped pair has the same signature, so the compiler would not catch it.
  virtual HRESULT STDMETHODCALLTYPE get_OldSize(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Modified(DATE* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_OldModified(DATE* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Attributes(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_OldAttributes(long* result) = 0;
};

// The Watch object's interfaces, in the Scan object's library.
namespace watch_dispid {
// _Watch: each setting is one DISPID for its get and put.
inline constexpr DISPID kFilter = 1;
// Only Filter and ExcludeDirectories have the same numbers as in _Scan among the settings both
// objects share; Kind is 5 here and 9 there. The error properties are 30 to 32 in both.
inline constexpr DISPID kExcludeDirectories = 2;
inline constexpr DISPID kIncludeHidden = 3;
inline constexpr DISPID kSubdirectories = 4;
inline constexpr DISPID kKind = 5;
inline constexpr DISPID kSettleTime = 6;
inline constexpr DISPID kRescanInterval = 7;
inline constexpr DISPID kStart = 20;
inline constexpr DISPID kStop = 21;
inline constexpr DISPID kWait = 22;
inline constexpr DISPID kPending = 23;
inline constexpr DISPID kRunning = 24;
inline constexpr DISPID kErrorNum = 30;
inline constexpr DISPID kErrorDesc = 31;
inline constexpr DISPID kErrorSrc = 32;

// __Watch
inline constexpr DISPID kChangedEvent = 1;
// Failure is event 2 in both __Watch and __Scan, but event 1 differs: Changed here, Progress
// there. A sink has to know which object it is connected to.
inline constexpr DISPID kFailureEvent = 2;
}  // namespace watch_dispid

// _Watch. A setting's assignment takes any VARIANT, converted and checked as the Scan object's are.
struct IWatch : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Filter(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Filter(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ExcludeDirectories(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ExcludeDirectories(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IncludeHidden(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IncludeHidden(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Subdirectories(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Subdirectories(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Kind(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Kind(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SettleTime(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_SettleTime(VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RescanInterval(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_RescanInterval(VARIANT* value) = 0;
  // Slot 21, although its DISPID is 20. The setting accessors take two slots for each number, so
  // the two sequences drift apart and neither can be derived from the other by a fixed step.
  virtual HRESULT STDMETHODCALLTYPE Start(VARIANT* root) = 0;
  virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
  // The timeout is a VARIANT*, so an omitted one can be told from a zero. The result is an
  // interface pointer that the caller releases if one is returned.
  virtual HRESULT STDMETHODCALLTYPE Wait(VARIANT* timeout, IDispatch** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Pending(long* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Running(VARIANT_BOOL* result) = 0;
  // The three error properties have the same types as in ITricks and IScan, but other slots:
  // get_ErrorNum is 26 here, 16 in ITricks and 37 in IScan.
  virtual HRESULT STDMETHODCALLTYPE get_ErrorNum(short* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ErrorNum(short value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ErrorDesc(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ErrorDesc(BSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ErrorSrc(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ErrorSrc(BSTR value) = 0;
};

}  // namespace pallwick::automation

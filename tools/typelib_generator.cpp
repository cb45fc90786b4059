// Writes the component's type libraries (Pallwick.tlb, and PallwickScan.tlb of the Scan object) and the
// three interface-identifier resources into the working directory. Built for the same target as the DLL and run under that target at build time,
// so the library's target and its vtable offsets are the DLL's own.

#include <windows.h>
#include <oaidl.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "identity/guids.h"
#include "automation/shared/interfaces.h"

using Microsoft::WRL::ComPtr;
using namespace pallwick;
using namespace pallwick::automation;

namespace {

// Success codes, S_FALSE among them, pass through. A failure becomes an exception naming the step,
// which main prints before it returns 1: a LayOut that returned E_FAIL would read "LayOut failed
// with 0x80004005".
void Check(HRESULT hr, const char* step) {
  if (FAILED(hr)) throw std::runtime_error(std::string(step) + " failed with 0x" + [hr] {
    // Eight hexadecimal digits and the terminator: a 32-bit code padded with %08lX always fills
    // the buffer exactly.
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08lX", static_cast<unsigned long>(hr));
    return std::string(digits);
  }());
}

// The parameter and result types the interfaces use.
enum class Type {
  // "Ref" is one pointer level and "RefRef" two. TypeOf yields these values from C++ types and
  // TypeChain turns them into TYPEDESCs, so a new one needs a case in TypeChain, and one in TypeOf
  // if an interface member takes it. TypeOf never returns Void, Hresult, BoolRef, DateRef, Long,
  // Double or Dispatch; those appear only in the hand-written descriptions and as function
  // results.
  Void, Hresult, Short, Text, VariantRef, ShortRef, TextRef, BoolRef, LongRef, UnknownRef,
  CollectionRef, CollectionRefRef, ItemDescRef, ItemDescRefRef,
  Long, Double, DoubleRef, DateRef, DispatchRef, Dispatch,
};

// A TYPEDESC chain that lives as long as the function description being added.
class TypeChain {
 public:
  // The two handles are used only by the Collection and ItemDesc cases, and they must come from
  // the type info the function is being added to, since an HREFTYPE has meaning only there.
  // Callers whose types need neither pass 0.
  TypeChain(Type type, HREFTYPE collection, HREFTYPE itemDesc) {
    switch (type) {
      case Type::Void: Leaf(VT_VOID); break;
      case Type::Hresult: Leaf(VT_HRESULT); break;
      case Type::Short: Leaf(VT_I2); break;
      case Type::Text: Leaf(VT_BSTR); break;
      case Type::VariantRef: Pointer(1, VT_VARIANT); break;
      case Type::ShortRef: Pointer(1, VT_I2); break;
      case Type::TextRef: Pointer(1, VT_BSTR); break;
      case Type::BoolRef: Pointer(1, VT_BOOL); break;
      case Type::LongRef: Pointer(1, VT_I4); break;
      case Type::UnknownRef: Pointer(1, VT_UNKNOWN); break;
      case Type::CollectionRef: Pointer(1, VT_USERDEFINED, collection); break;
      case Type::CollectionRefRef: Pointer(2, VT_USERDEFINED, collection); break;
      case Type::ItemDescRef: Pointer(1, VT_USERDEFINED, itemDesc); break;
      case Type::ItemDescRefRef: Pointer(2, VT_USERDEFINED, itemDesc); break;
      case Type::Long: Leaf(VT_I4); break;
      case Type::Double: Leaf(VT_R8); break;
      case Type::DoubleRef: Pointer(1, VT_R8); break;
      case Type::DateRef: Pointer(1, VT_DATE); break;
      case Type::DispatchRef: Pointer(1, VT_DISPATCH); break;
      case Type::Dispatch: Leaf(VT_DISPATCH); break;
    }
  }
  // The links point at one another inside this object, so a copy would still point into the
  // original. Callers hold each chain through a unique_ptr, which keeps its address fixed while
  // their vector grows.
  TypeChain(const TypeChain&) = delete;
  TypeChain& operator=(const TypeChain&) = delete;
  // Callers copy this first link into an ELEMDESC, but for a pointer type the copy still leads
  // into links_. The chain therefore has to live until AddFuncDesc has returned.
  const TYPEDESC& Head() const { return links_[0]; }

 private:
  void Leaf(VARTYPE vt) { links_[0].vt = vt; }
  // Builds depth pointer links and then the leaf. For CollectionRefRef, depth 2, links_[0] and
  // links_[1] are VT_PTR, each pointing at the next, and links_[2] is VT_USERDEFINED with the
  // handle. A depth above 2 would run past the array.
  void Pointer(int depth, VARTYPE leaf, HREFTYPE href = 0) {
    for (int i = 0; i < depth; ++i) {
      links_[i].vt = VT_PTR;
      links_[i].lptdesc = &links_[i + 1];
    }
    links_[depth].vt = leaf;
    // In a TYPEDESC the handle shares a union with the link pointer, so it is written only on a
    // leaf that is a user-defined type.
    if (leaf == VT_USERDEFINED) links_[depth].hreftype = href;
  }
  // Two pointer levels and a leaf are the longest chain a Type asks for. Zeroing leaves the unused
  // links and fields empty.
  TYPEDESC links_[3]{};
};

// One parameter as the type library will show it. The value parameter of a property put or putref
// has a null name too, because SetFuncAndParamNames expects that last parameter to go unnamed.
// Parameters of events all need names, since DescribeEvents passes each one on.
struct Param {
  const wchar_t* name;  // null for a result
  Type type;
  USHORT flags;
};

// Where a member sits in its interface's operation table and the types it takes, read from its C++
// declaration: the member is called on a stand-in object whose every table entry notes its own
// position. The library's offsets are thus the vtable's own, and a description that does not match
// the declaration stops the build.
struct Declaration {
  // Slot 7, the first after IDispatch, is position 1; Describe turns the position back into a byte
  // offset.
  int position;  // in the operation table after the seven of IDispatch, from 1
  // In declaration order with the result pointer last, the same order as Member::params, so the
  // two lists can be compared index by index.
  std::vector<Type> params;
};

// Maps a C++ parameter type to its description at compile time. The final assertion depends on T,
// so it fires only when an interface member really uses an unsupported type. Because VARIANT_BOOL*
// and DATE* are indistinguishable from short* and double*, CheckAgainstDeclaration has to accept
// those pairs.
template <class T>
constexpr Type TypeOf() {
  if constexpr (std::is_same_v<T, short>) return Type::Short;
  else if constexpr (std::is_same_v<T, BSTR>) return Type::Text;
  else if constexpr (std::is_same_v<T, VARIANT*>) return Type::VariantRef;
  else if constexpr (std::is_same_v<T, short*>) return Type::ShortRef;  // VARIANT_BOOL* too: the same type
  else if constexpr (std::is_same_v<T, BSTR*>) return Type::TextRef;
  else if constexpr (std::is_same_v<T, long*>) return Type::LongRef;
  else if constexpr (std::is_same_v<T, double*>) return Type::DoubleRef;  // DATE* too: the same type
  else if constexpr (std::is_same_v<T, IDispatch**>) return Type::DispatchRef;
  else if constexpr (std::is_same_v<T, IUnknown**>) return Type::UnknownRef;
  else if constexpr (std::is_same_v<T, ICollection*>) return Type::CollectionRef;
  else if constexpr (std::is_same_v<T, ICollection**>) return Type::CollectionRefRef;
  else if constexpr (std::is_same_v<T, IItemDesc*>) return Type::ItemDescRef;
  else if constexpr (std::is_same_v<T, IItemDesc**>) return Type::ItemDescRefRef;
  else static_assert(sizeof(T) == 0, "a parameter type the type library cannot describe");
}

// Carries the slot number from NoteSlot back to Declared; the called function receives only the
// member's own arguments and so has no other way to report. Its initial value is a constant, so it
// is ready before the member tables below are built during static initialization.
int g_calledSlot = -1;

// One function exists for each slot number and parameter list. The void* stands where the object
// pointer goes, and the arguments and calling convention must equal the member's: with stdcall on
// 32-bit x86 the called function removes the arguments from the stack.
template <int Slot, class... Args>
HRESULT STDMETHODCALLTYPE NoteSlot(void*, Args...) {
  g_calledSlot = Slot;
  return S_OK;
}

constexpr std::size_t kMostSlots = 64;
// Three methods of IUnknown and four of IDispatch come before an interface's own. Declared
// subtracts this number and Describe adds it back, so both must use the same one.
constexpr int kDispatchSlots = 7;

// Finds a member's slot by calling it. The table holds NoteSlot for slots 0 to 63, a one-pointer
// object refers to that table, and the call through the member pointer lands in whichever entry
// the compiler selects. The arguments are value-initialized, so pointers are null and numbers
// zero, and no real implementation runs. The parameter types come from the same signature through
// TypeOf.
template <class Interface, class... Args, std::size_t... Slots>
Declaration Declared(HRESULT (STDMETHODCALLTYPE Interface::*member)(Args...), std::index_sequence<Slots...>) {
  using Entry = HRESULT(STDMETHODCALLTYPE*)(void*, Args...);
  // Expands to &NoteSlot<0, Args...>, &NoteSlot<1, Args...> and so on, so an entry's index and the
  // number it records are the same.
  static const Entry table[] = {&NoteSlot<static_cast<int>(Slots), Args...>...};
  // An object is its table pointer first; calls through an interface pointer go through that table.
  const auto standIn = std::make_unique<const Entry*[]>(1);
  standIn[0] = table;
  // Clears the number left by the previous lookup, so a call that records nothing is rejected
  // below instead of passing with an old slot.
  g_calledSlot = -1;
  (reinterpret_cast<Interface*>(standIn.get())->*member)(Args{}...);
  // Slots 0 to 6 belong to IUnknown and IDispatch, which these descriptions inherit and must not
  // add again; -1 means no entry was reached.
  if (g_calledSlot < kDispatchSlots) throw std::runtime_error("a member outside the interface's own table");
  // Slot 7 gives 7 - 7 + 1 = 1, slot 10 gives 4.
  return {g_calledSlot - kDispatchSlots + 1, {TypeOf<Args>()...}};
}

template <class Interface, class... Args>
Declaration Declared(HRESULT (STDMETHODCALLTYPE Interface::*member)(Args...)) {
  // Supplies the slot numbers 0 to 63, so that callers name only the member.
  return Declared(member, std::make_index_sequence<kMostSlots>());
}

// One function of an interface: what its C++ declaration says, next to what the type library is to
// say. Describe compares the two before adding it. The accessors of a property are separate
// members with the same id and name, told apart by kind.
struct Member {
  Declaration declared;
  DISPID id;
  INVOKEKIND kind;
  const wchar_t* name;
  std::vector<Param> params;
  // Entries that leave this out get no flags; the enumerator members set it.
  WORD funcFlags = 0;
};

constexpr USHORT kInOut = PARAMFLAG_FIN | PARAMFLAG_FOUT;
constexpr USHORT kIn = PARAMFLAG_FIN;
// Lets a caller leave the argument out. Automation then passes a VARIANT of type VT_ERROR holding
// DISP_E_PARAMNOTFOUND, not a null pointer.
constexpr USHORT kOptionalIn = PARAMFLAG_FIN | PARAMFLAG_FOPT;
// Marks the pointer that automation languages see as the function's return value. It has to be the
// last parameter, as it is in each list here.
constexpr USHORT kResult = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;

constexpr auto kGet = INVOKE_PROPERTYGET;
constexpr auto kPut = INVOKE_PROPERTYPUT;
constexpr auto kPutRef = INVOKE_PROPERTYPUTREF;
constexpr auto kMethod = INVOKE_FUNC;

// The value assignments of the object properties (let_DirList and the others) are left out on purpose.
const std::vector<Member> kTricksMembers = {
    {Declared(&ITricks::get_DirList), dispid::kDirList, kGet, L"DirList", {{nullptr, Type::CollectionRefRef, kResult}}},
    {Declared(&ITricks::putref_DirList), dispid::kDirList, kPutRef, L"DirList", {{nullptr, Type::CollectionRef, kIn}}},
    {Declared(&ITricks::get_FileList), dispid::kFileList, kGet, L"FileList",
     {{nullptr, Type::CollectionRefRef, kResult}}},
    {Declared(&ITricks::putref_FileList), dispid::kFileList, kPutRef, L"FileList",
     {{nullptr, Type::CollectionRef, kIn}}},
    {Declared(&ITricks::get_ThisItem), dispid::kThisItem, kGet, L"ThisItem",
     {{nullptr, Type::ItemDescRefRef, kResult}}},
    {Declared(&ITricks::putref_ThisItem), dispid::kThisItem, kPutRef, L"ThisItem", {{nullptr, Type::ItemDescRef, kIn}}},
    {Declared(&ITricks::get_ErrorNum), dispid::kErrorNum, kGet, L"ErrorNum", {{nullptr, Type::ShortRef, kResult}}},
    {Declared(&ITricks::put_ErrorNum), dispid::kErrorNum, kPut, L"ErrorNum", {{nullptr, Type::Short, kIn}}},
    {Declared(&ITricks::get_ErrorDesc), dispid::kErrorDesc, kGet, L"ErrorDesc", {{nullptr, Type::TextRef, kResult}}},
    {Declared(&ITricks::put_ErrorDesc), dispid::kErrorDesc, kPut, L"ErrorDesc", {{nullptr, Type::Text, kIn}}},
    {Declared(&ITricks::get_ErrorSrc), dispid::kErrorSrc, kGet, L"ErrorSrc", {{nullptr, Type::TextRef, kResult}}},
    {Declared(&ITricks::put_ErrorSrc), dispid::kErrorSrc, kPut, L"ErrorSrc", {{nullptr, Type::Text, kIn}}},
    {Declared(&ITricks::CleanDirList), dispid::kCleanDirList, kMethod, L"CleanDirList",
     {{nullptr, Type::VariantRef, kResult}}},
    {Declared(&ITricks::CleanFileList), dispid::kCleanFileList, kMethod, L"CleanFileList",
     {{nullptr, Type::VariantRef, kResult}}},
    {Declared(&ITricks::DirScanRecursive), dispid::kDirScanRecursive, kMethod, L"DirScanRecursive",
     {{L"OrigPath", Type::VariantRef, kInOut}, {nullptr, Type::VariantRef, kResult}}},
    {Declared(&ITricks::DirScanSimple), dispid::kDirScanSimple, kMethod, L"DirScanSimple",
     {{L"OrigPath", Type::VariantRef, kInOut}, {nullptr, Type::VariantRef, kResult}}},
    {Declared(&ITricks::RemoveFromDirList), dispid::kRemoveFromDirList, kMethod, L"RemoveFromDirList",
     {{L"str", Type::VariantRef, kInOut}, {nullptr, Type::ShortRef, kResult}}},
    {Declared(&ITricks::FileScanSimple), dispid::kFileScanSimple, kMethod, L"FileScanSimple",
     {{L"strDir", Type::VariantRef, kInOut}, {L"strFilter", Type::VariantRef, kInOut},
      {nullptr, Type::VariantRef, kResult}}},
    {Declared(&ITricks::FileScanRecursive), dispid::kFileScanRecursive, kMethod, L"FileScanRecursive",
     {{L"strDir", Type::VariantRef, kInOut}, {L"strFilter", Type::VariantRef, kInOut},
      {nullptr, Type::VariantRef, kResult}}},
    {Declared(&ITricks::GetProperties), dispid::kGetProperties, kMethod, L"GetProperties",
     {{L"StrName", Type::VariantRef, kInOut}, {nullptr, Type::VariantRef, kResult}}},
    {Declared(&ITricks::CreateNewDirectory), dispid::kCreateNewDirectory, kMethod, L"CreateNewDirectory",
     {{L"strDirName", Type::VariantRef, kInOut}, {nullptr, Type::VariantRef, kResult}}},
    {Declared(&ITricks::IsExists), dispid::kIsExists, kMethod, L"IsExists",
     {{L"strPath", Type::VariantRef, kInOut}, {nullptr, Type::BoolRef, kResult}}},
    {Declared(&ITricks::DeleteFromDisk), dispid::kDeleteFromDisk, kMethod, L"DeleteFromDisk",
     {{L"strFiles", Type::VariantRef, kInOut}, {nullptr, Type::BoolRef, kResult}}},
    {Declared(&ITricks::CopyFile), dispid::kCopyFile, kMethod, L"CopyFile",
     {{L"dstFile", Type::VariantRef, kInOut}, {L"srcFile", Type::VariantRef, kInOut},
      {nullptr, Type::BoolRef, kResult}}},
};

// Get, put and putref of each VARIANT member in turn.
std::vector<Member> ItemDescMembers() {
  // One property with its three accessors, each looked up in the C++ declaration on its own, so
  // they need not be neighbours in the table.
  struct Field {
    const wchar_t* name;
    Declaration get, put, putRef;
  };
  // The order of this array decides the identifiers: FullName gets kFirstItemField, ItemSize the
  // next, Attr the one after and LastModified the fourth. Moving an entry changes the identifier
  // that late-bound callers use.
  const Field fields[] = {
      {L"FullName", Declared(&IItemDesc::get_FullName), Declared(&IItemDesc::put_FullName),
       Declared(&IItemDesc::putref_FullName)},
      {L"ItemSize", Declared(&IItemDesc::get_ItemSize), Declared(&IItemDesc::put_ItemSize),
       Declared(&IItemDesc::putref_ItemSize)},
      {L"Attr", Declared(&IItemDesc::get_Attr), Declared(&IItemDesc::put_Attr), Declared(&IItemDesc::putref_Attr)},
      {L"LastModified", Declared(&IItemDesc::get_LastModified), Declared(&IItemDesc::put_LastModified),
       Declared(&IItemDesc::putref_LastModified)},
  };
  std::vector<Member> members;
  DISPID id = dispid::kFirstItemField;
  for (const Field& field : fields) {
    // All three accessors take a VARIANT*; only the flags differ, out and result for the get, in
    // for the put and putref.
    members.push_back({field.get, id, kGet, field.name, {{nullptr, Type::VariantRef, kResult}}});
    members.push_back({field.put, id, kPut, field.name, {{nullptr, Type::VariantRef, kIn}}});
    members.push_back({field.putRef, id, kPutRef, field.name, {{nullptr, Type::VariantRef, kIn}}});
    // Advances once for each property, not for each accessor, since the get, put and putref of one
    // property must share an identifier.
    ++id;
  }
  return members;
}

// Unlike the methods of _Tricks, these take their VARIANT arguments as in only. Count is described
// as a method and not as a property get. _NewEnum has the standard identifier DISPID_NEWENUM, by
// which For Each finds the enumerator; its flags keep it out of browsers and macro languages.
const std::vector<Member> kCollectionMembers = {
    {Declared(&ICollection::Item), dispid::kCollectionItem, kMethod, L"Item",
     {{L"Index", Type::VariantRef, kIn}, {nullptr, Type::VariantRef, kResult}}},
    {Declared(&ICollection::Add), dispid::kCollectionAdd, kMethod, L"Add",
     {{L"Item", Type::VariantRef, kIn}, {L"Key", Type::VariantRef, kOptionalIn},
      {L"Before", Type::VariantRef, kOptionalIn}, {L"After", Type::VariantRef, kOptionalIn}}},
    {Declared(&ICollection::Count), dispid::kCollectionCount, kMethod, L"Count", {{nullptr, Type::LongRef, kResult}}},
    {Declared(&ICollection::Remove), dispid::kCollectionRemove, kMethod, L"Remove",
     {{L"Index", Type::VariantRef, kIn}}},
    {Declared(&ICollection::NewEnum), DISPID_NEWENUM, kMethod, L"_NewEnum", {{nullptr, Type::UnknownRef, kResult}},
     FUNCFLAG_FRESTRICTED | FUNCFLAG_FHIDDEN},
};

// The Scan object's settings: a typed get, and a put of any VARIANT, whose conversion is the object's.
std::vector<Member> ScanMembers() {
  // type describes the result of the get alone. The put always takes a VARIANT*, so the two
  // accessors of a setting usually differ in type.
  struct Setting {
    const wchar_t* name;
    DISPID id;
    Declaration get, put;
    Type type;
  };
  // Each entry names its identifier, so entries can be moved without changing what callers bind
  // to.
  const Setting settings[] = {
      {L"Filter", scan_dispid::kFilter, Declared(&IScan::get_Filter), Declared(&IScan::put_Filter), Type::TextRef},
      {L"ExcludeDirectories", scan_dispid::kExcludeDirectories, Declared(&IScan::get_ExcludeDirectories),
       Declared(&IScan::put_ExcludeDirectories), Type::TextRef},
      {L"MaxDepth", scan_dispid::kMaxDepth, Declared(&IScan::get_MaxDepth), Declared(&IScan::put_MaxDepth),
       Type::LongRef},
      {L"MinSize", scan_dispid::kMinSize, Declared(&IScan::get_MinSize), Declared(&IScan::put_MinSize),
       Type::DoubleRef},
      {L"MaxSize", scan_dispid::kMaxSize, Declared(&IScan::get_MaxSize), Declared(&IScan::put_MaxSize),
       Type::DoubleRef},
      {L"ModifiedAfter", scan_dispid::kModifiedAfter, Declared(&IScan::get_ModifiedAfter),
       Declared(&IScan::put_ModifiedAfter), Type::VariantRef},
      {L"ModifiedBefore", scan_dispid::kModifiedBefore, Declared(&IScan::get_ModifiedBefore),
       Declared(&IScan::put_ModifiedBefore), Type::VariantRef},
      {L"IncludeHidden", scan_dispid::kIncludeHidden, Declared(&IScan::get_IncludeHidden),
       Declared(&IScan::put_IncludeHidden), Type::BoolRef},
      {L"Kind", scan_dispid::kKind, Declared(&IScan::get_Kind), Declared(&IScan::put_Kind), Type::LongRef},
      {L"Sorted", scan_dispid::kSorted, Declared(&IScan::get_Sorted), Declared(&IScan::put_Sorted), Type::BoolRef},
      {L"DirectoryTotals", scan_dispid::kDirectoryTotals, Declared(&IScan::get_DirectoryTotals),
       Declared(&IScan::put_DirectoryTotals), Type::BoolRef},
      {L"FollowLinks", scan_dispid::kFollowLinks, Declared(&IScan::get_FollowLinks),
       Declared(&IScan::put_FollowLinks), Type::BoolRef},
      {L"ProgressInterval", scan_dispid::kProgressInterval, Declared(&IScan::get_ProgressInterval),
       Declared(&IScan::put_ProgressInterval), Type::LongRef},
      {L"RawCsv", scan_dispid::kRawCsv, Declared(&IScan::get_RawCsv), Declared(&IScan::put_RawCsv), Type::BoolRef},
      {L"WhatIf", scan_dispid::kWhatIf, Declared(&IScan::get_WhatIf), Declared(&IScan::put_WhatIf), Type::BoolRef},
      {L"Overwrite", scan_dispid::kOverwrite, Declared(&IScan::get_Overwrite), Declared(&IScan::put_Overwrite),
       Type::LongRef},
      {L"Purge", scan_dispid::kPurge, Declared(&IScan::get_Purge), Declared(&IScan::put_Purge), Type::BoolRef},
      {L"RemoveEmptyDirectories", scan_dispid::kRemoveEmptyDirectories, Declared(&IScan::get_RemoveEmptyDirectories),
       Declared(&IScan::put_RemoveEmptyDirectories), Type::BoolRef},
      {L"Retries", scan_dispid::kRetries, Declared(&IScan::get_Retries), Declared(&IScan::put_Retries), Type::LongRef},
      {L"RetryWait", scan_dispid::kRetryWait, Declared(&IScan::get_RetryWait), Declared(&IScan::put_RetryWait),
       Type::LongRef},
      {L"LogPath", scan_dispid::kLogPath, Declared(&IScan::get_LogPath), Declared(&IScan::put_LogPath), Type::TextRef},
  };
  std::vector<Member> members;
  // MaxDepth, for example, becomes a get that returns a Long and a put that takes a VARIANT, both
  // under scan_dispid::kMaxDepth.
  for (const Setting& setting : settings) {
    members.push_back({setting.get, setting.id, kGet, setting.name, {{nullptr, setting.type, kResult}}});
    members.push_back({setting.put, setting.id, kPut, setting.name, {{nullptr, Type::VariantRef, kIn}}});
  }
  // Members that do not fit the get and put pattern of the settings. Methods that hand back an
  // object describe it as a plain IDispatch pointer, so the library needs no reference from _Scan
  // to its result interfaces.
  const std::vector<Member> rest = {
      {Declared(&IScan::Find), scan_dispid::kFind, kMethod, L"Find",
       {{L"Root", Type::VariantRef, kIn}, {nullptr, Type::DispatchRef, kResult}}},
      {Declared(&IScan::WriteCsv), scan_dispid::kWriteCsv, kMethod, L"WriteCsv",
       {{L"Root", Type::VariantRef, kIn}, {L"Path", Type::VariantRef, kIn}, {nullptr, Type::DoubleRef, kResult}}},
      {Declared(&IScan::Cancel), scan_dispid::kCancel, kMethod, L"Cancel", {}},
      {Declared(&IScan::get_LastResults), scan_dispid::kLastResults, kGet, L"LastResults",
       {{nullptr, Type::DispatchRef, kResult}}},
      {Declared(&IScan::get_ErrorNum), scan_dispid::kErrorNum, kGet, L"ErrorNum", {{nullptr, Type::ShortRef, kResult}}},
      {Declared(&IScan::put_ErrorNum), scan_dispid::kErrorNum, kPut, L"ErrorNum", {{nullptr, Type::Short, kIn}}},
      {Declared(&IScan::get_ErrorDesc), scan_dispid::kErrorDesc, kGet, L"ErrorDesc",
       {{nullptr, Type::TextRef, kResult}}},
      {Declared(&IScan::put_ErrorDesc), scan_dispid::kErrorDesc, kPut, L"ErrorDesc", {{nullptr, Type::Text, kIn}}},
      {Declared(&IScan::get_ErrorSrc), scan_dispid::kErrorSrc, kGet, L"ErrorSrc", {{nullptr, Type::TextRef, kResult}}},
      {Declared(&IScan::put_ErrorSrc), scan_dispid::kErrorSrc, kPut, L"ErrorSrc", {{nullptr, Type::Text, kIn}}},
      {Declared(&IScan::WriteSnapshot), scan_dispid::kWriteSnapshot, kMethod, L"WriteSnapshot",
       {{L"Root", Type::VariantRef, kIn}, {L"Path", Type::VariantRef, kIn}, {nullptr, Type::DoubleRef, kResult}}},
      {Declared(&IScan::Changes), scan_dispid::kChanges, kMethod, L"Changes",
       {{L"Path", Type::VariantRef, kIn}, {L"Replace", Type::VariantRef, kOptionalIn},
        {nullptr, Type::DispatchRef, kResult}}},
      {Declared(&IScan::CopyTree), scan_dispid::kCopyTree, kMethod, L"CopyTree",
       {{L"Root", Type::VariantRef, kIn}, {L"Destination", Type::VariantRef, kIn}, {nullptr, Type::DispatchRef, kResult}}},
      {Declared(&IScan::MoveTree), scan_dispid::kMoveTree, kMethod, L"MoveTree",
       {{L"Root", Type::VariantRef, kIn}, {L"Destination", Type::VariantRef, kIn}, {nullptr, Type::DispatchRef, kResult}}},
      {Declared(&IScan::DeleteTree), scan_dispid::kDeleteTree, kMethod, L"DeleteTree",
       {{L"Root", Type::VariantRef, kIn}, {nullptr, Type::DispatchRef, kResult}}},
  };
  // Appending sets only the index of each function description. The offset Describe writes comes
  // from Declared, so this order need not follow the order of the C++ interface.
  members.insert(members.end(), rest.begin(), rest.end());
  return members;
}

// A read-only property of one result.
Member Reading(Declaration declared, DISPID id, const wchar_t* name, Type type) {
  // Shortens the result tables, where most members are a get with a single result pointer. The
  // type is still compared with the declaration when Describe adds the member.
  return {declared, id, kGet, name, {{nullptr, type, kResult}}};
}

// The totals are Doubles, which hold whole numbers exactly up to 2^53, far beyond the
// 2,147,483,647 of an automation Long. _NewEnum makes the object usable in For Each.
const std::vector<Member> kScanResultsMembers = {
    {Declared(&IScanResults::NewEnum), DISPID_NEWENUM, kMethod, L"_NewEnum", {{nullptr, Type::UnknownRef, kResult}},
     FUNCFLAG_FRESTRICTED | FUNCFLAG_FHIDDEN},
    Reading(Declared(&IScanResults::get_FilesFound), scan_dispid::kFilesFound, L"FilesFound", Type::DoubleRef),
    Reading(Declared(&IScanResults::get_BytesFound), scan_dispid::kBytesFound, L"BytesFound", Type::DoubleRef),
    Reading(Declared(&IScanResults::get_DirectoriesFound), scan_dispid::kDirectoriesFound, L"DirectoriesFound",
            Type::DoubleRef),
    Reading(Declared(&IScanResults::get_Failures), scan_dispid::kFailures, L"Failures", Type::DispatchRef),
    Reading(Declared(&IScanResults::get_Cancelled), scan_dispid::kCancelled, L"Cancelled", Type::BoolRef),
    Reading(Declared(&IScanResults::get_Finished), scan_dispid::kFinished, L"Finished", Type::BoolRef),
};

// Size and the three totals are VARIANTs, so the library does not promise callers one fixed type
// for them. Modified is described as a date although its declaration reads as double*, a pair the
// comparison accepts.
const std::vector<Member> kScanEntryMembers = {
    Reading(Declared(&IScanEntry::get_Path), scan_dispid::kPath, L"Path", Type::TextRef),
    Reading(Declared(&IScanEntry::get_Name), scan_dispid::kName, L"Name", Type::TextRef),
    Reading(Declared(&IScanEntry::get_Parent), scan_dispid::kParent, L"Parent", Type::TextRef),
    Reading(Declared(&IScanEntry::get_IsDirectory), scan_dispid::kIsDirectory, L"IsDirectory", Type::BoolRef),
    Reading(Declared(&IScanEntry::get_Size), scan_dispid::kSize, L"Size", Type::VariantRef),
    Reading(Declared(&IScanEntry::get_Modified), scan_dispid::kModified, L"Modified", Type::DateRef),
    Reading(Declared(&IScanEntry::get_Attributes), scan_dispid::kAttributes, L"Attributes", Type::LongRef),
    Reading(Declared(&IScanEntry::get_Depth), scan_dispid::kDepth, L"Depth", Type::LongRef),
    Reading(Declared(&IScanEntry::get_TotalFiles), scan_dispid::kTotalFiles, L"TotalFiles", Type::VariantRef),
    Reading(Declared(&IScanEntry::get_TotalBytes), scan_dispid::kTotalBytes, L"TotalBytes", Type::VariantRef),
    Reading(Declared(&IScanEntry::get_TotalDirectories), scan_dispid::kTotalDirectories, L"TotalDirectories",
            Type::VariantRef),
};

// kPath is also the identifier of Path in _ScanEntry and _Change. That causes no clash, because an
// identifier has to be unique only within its own interface.
const std::vector<Member> kScanFailureMembers = {
    Reading(Declared(&IScanFailure::get_Path), scan_dispid::kPath, L"Path", Type::TextRef),
    Reading(Declared(&IScanFailure::get_Number), scan_dispid::kNumber, L"Number", Type::LongRef),
    Reading(Declared(&IScanFailure::get_Description), scan_dispid::kDescription, L"Description", Type::TextRef),
};

// Modified here is a count under kModifiedCount, unlike the date of the same name in _ScanEntry
// and _Change. Besides the totals and the enumerator there is one method, WriteCsv, which returns
// a Double.
const std::vector<Member> kChangeResultsMembers = {
    {Declared(&IChangeResults::NewEnum), DISPID_NEWENUM, kMethod, L"_NewEnum", {{nullptr, Type::UnknownRef, kResult}},
     FUNCFLAG_FRESTRICTED | FUNCFLAG_FHIDDEN},
    Reading(Declared(&IChangeResults::get_Added), scan_dispid::kAdded, L"Added", Type::DoubleRef),
    Reading(Declared(&IChangeResults::get_Removed), scan_dispid::kRemoved, L"Removed", Type::DoubleRef),
    Reading(Declared(&IChangeResults::get_Modified), scan_dispid::kModifiedCount, L"Modified", Type::DoubleRef),
    Reading(Declared(&IChangeResults::get_Moved), scan_dispid::kMoved, L"Moved", Type::DoubleRef),
    Reading(Declared(&IChangeResults::get_Failures), scan_dispid::kChangeFailures, L"Failures", Type::DispatchRef),
    Reading(Declared(&IChangeResults::get_Cancelled), scan_dispid::kChangesCancelled, L"Cancelled", Type::BoolRef),
    Reading(Declared(&IChangeResults::get_Finished), scan_dispid::kChangesFinished, L"Finished", Type::BoolRef),
    {Declared(&IChangeResults::WriteCsv), scan_dispid::kChangesWriteCsv, kMethod, L"WriteCsv",
     {{L"Path", Type::VariantRef, kIn}, {nullptr, Type::DoubleRef, kResult}}},
};

// Properties only: with no _NewEnum, this object offers For Each nothing to enumerate, and the
// failures are reached through the Failures object.
const std::vector<Member> kTreeResultsMembers = {
    Reading(Declared(&ITreeResults::get_FilesDone), scan_dispid::kFilesDone, L"FilesDone", Type::DoubleRef),
    Reading(Declared(&ITreeResults::get_BytesDone), scan_dispid::kBytesDone, L"BytesDone", Type::DoubleRef),
    Reading(Declared(&ITreeResults::get_FilesSkipped), scan_dispid::kFilesSkipped, L"FilesSkipped", Type::DoubleRef),
    Reading(Declared(&ITreeResults::get_DirectoriesCreated), scan_dispid::kDirectoriesCreated, L"DirectoriesCreated",
            Type::DoubleRef),
    Reading(Declared(&ITreeResults::get_DirectoriesRemoved), scan_dispid::kDirectoriesRemoved, L"DirectoriesRemoved",
            Type::DoubleRef),
    Reading(Declared(&ITreeResults::get_FilesPurged), scan_dispid::kFilesPurged, L"FilesPurged", Type::DoubleRef),
    Reading(Declared(&ITreeResults::get_Failures), scan_dispid::kTreeFailures, L"Failures", Type::DispatchRef),
    Reading(Declared(&ITreeResults::get_Cancelled), scan_dispid::kTreeCancelled, L"Cancelled", Type::BoolRef),
    Reading(Declared(&ITreeResults::get_Finished), scan_dispid::kTreeFinished, L"Finished", Type::BoolRef),
};

// Values come in pairs, the current one and its Old counterpart, each with its own identifier. The
// sizes are Doubles here, whereas _ScanEntry returns its Size as a VARIANT.
const std::vector<Member> kChangeMembers = {
    Reading(Declared(&IChange::get_Kind), scan_dispid::kChangeKind, L"Kind", Type::TextRef),
    Reading(Declared(&IChange::get_Path), scan_dispid::kPath, L"Path", Type::TextRef),
    Reading(Declared(&IChange::get_OldPath), scan_dispid::kOldPath, L"OldPath", Type::TextRef),
    Reading(Declared(&IChange::get_IsDirectory), scan_dispid::kChangeIsDirectory, L"IsDirectory", Type::BoolRef),
    Reading(Declared(&IChange::get_Size), scan_dispid::kChangeSize, L"Size", Type::DoubleRef),
    Reading(Declared(&IChange::get_OldSize), scan_dispid::kOldSize, L"OldSize", Type::DoubleRef),
    Reading(Declared(&IChange::get_Modified), scan_dispid::kChangeModified, L"Modified", Type::DateRef),
    Reading(Declared(&IChange::get_OldModified), scan_dispid::kOldModified, L"OldModified", Type::DateRef),
    Reading(Declared(&IChange::get_Attributes), scan_dispid::kChangeAttributes, L"Attributes", Type::LongRef),
    Reading(Declared(&IChange::get_OldAttributes), scan_dispid::kOldAttributes, L"OldAttributes", Type::LongRef),
};

// An event of a source dispinterface: its parameters are passed by value.
struct Event {
  // The identifier is what a sink receives in Invoke, so it must equal the one the event is fired
  // with.
  DISPID id;
  const wchar_t* name;
  std::vector<Param> params;
};

// An event without parameters; DescribeEvents then passes a null parameter array with a count of
// zero.
const std::vector<Event> kTricksEvents = {{dispid::kErrorEvent, L"ErrorEvent", {}}};

// No C++ declaration stands behind an event, so nothing compares these lists with the code that
// fires it. A change to the arguments there has to be repeated here by hand.
const std::vector<Event> kScanEvents = {
    {scan_dispid::kProgressEvent, L"Progress",
     {{L"Directories", Type::Double, kIn}, {L"Files", Type::Double, kIn}, {L"Bytes", Type::Double, kIn},
      {L"CurrentDirectory", Type::Text, kIn}}},
    {scan_dispid::kFailureEvent, L"Failure",
     {{L"Path", Type::Text, kIn}, {L"Number", Type::Long, kIn}, {L"Description", Type::Text, kIn}}},
};

// The Watch object's settings, as Scan's are, then its methods and its record of the last failure.
std::vector<Member> WatchMembers() {
  // As in ScanMembers, type belongs to the get, and the put is described as taking a VARIANT*.
  struct Setting {
    const wchar_t* name;
    DISPID id;
    Declaration get;
    Declaration put;
    Type type;
  };
  const std::vector<Setting> settings = {
      {L"Filter", watch_dispid::kFilter, Declared(&IWatch::get_Filter), Declared(&IWatch::put_Filter), Type::TextRef},
      {L"ExcludeDirectories", watch_dispid::kExcludeDirectories, Declared(&IWatch::get_ExcludeDirectories),
       Declared(&IWatch::put_ExcludeDirectories), Type::TextRef},
      {L"IncludeHidden", watch_dispid::kIncludeHidden, Declared(&IWatch::get_IncludeHidden),
       Declared(&IWatch::put_IncludeHidden), Type::BoolRef},
      {L"Subdirectories", watch_dispid::kSubdirectories, Declared(&IWatch::get_Subdirectories),
       Declared(&IWatch::put_Subdirectories), Type::BoolRef},
      {L"Kind", watch_dispid::kKind, Declared(&IWatch::get_Kind), Declared(&IWatch::put_Kind), Type::LongRef},
      {L"SettleTime", watch_dispid::kSettleTime, Declared(&IWatch::get_SettleTime), Declared(&IWatch::put_SettleTime),
       Type::LongRef},
      {L"RescanInterval", watch_dispid::kRescanInterval, Declared(&IWatch::get_RescanInterval),
       Declared(&IWatch::put_RescanInterval), Type::LongRef},
  };
  std::vector<Member> members;
  // Each setting adds two members with one identifier: SettleTime gives a get returning a Long and
  // a put taking a VARIANT.
  for (const Setting& setting : settings) {
    members.push_back({setting.get, setting.id, kGet, setting.name, {{nullptr, setting.type, kResult}}});
    members.push_back({setting.put, setting.id, kPut, setting.name, {{nullptr, Type::VariantRef, kIn}}});
  }
  // Wait is the one method here with an optional argument, and it returns its result as a plain
  // IDispatch pointer. Pending and Running have no put, so callers can only read them.
  const std::vector<Member> rest = {
      {Declared(&IWatch::Start), watch_dispid::kStart, kMethod, L"Start", {{L"Root", Type::VariantRef, kIn}}},
      {Declared(&IWatch::Stop), watch_dispid::kStop, kMethod, L"Stop", {}},
      {Declared(&IWatch::Wait), watch_dispid::kWait, kMethod, L"Wait",
       {{L"Timeout", Type::VariantRef, kOptionalIn}, {nullptr, Type::DispatchRef, kResult}}},
      Reading(Declared(&IWatch::get_Pending), watch_dispid::kPending, L"Pending", Type::LongRef),
      Reading(Declared(&IWatch::get_Running), watch_dispid::kRunning, L"Running", Type::BoolRef),
      {Declared(&IWatch::get_ErrorNum), watch_dispid::kErrorNum, kGet, L"ErrorNum", {{nullptr, Type::ShortRef, kResult}}},
      {Declared(&IWatch::put_ErrorNum), watch_dispid::kErrorNum, kPut, L"ErrorNum", {{nullptr, Type::Short, kIn}}},
      {Declared(&IWatch::get_ErrorDesc), watch_dispid::kErrorDesc, kGet, L"ErrorDesc",
       {{nullptr, Type::TextRef, kResult}}},
      {Declared(&IWatch::put_ErrorDesc), watch_dispid::kErrorDesc, kPut, L"ErrorDesc", {{nullptr, Type::Text, kIn}}},
      {Declared(&IWatch::get_ErrorSrc), watch_dispid::kErrorSrc, kGet, L"ErrorSrc", {{nullptr, Type::TextRef, kResult}}},
      {Declared(&IWatch::put_ErrorSrc), watch_dispid::kErrorSrc, kPut, L"ErrorSrc", {{nullptr, Type::Text, kIn}}},
  };
  members.insert(members.end(), rest.begin(), rest.end());
  return members;
}

// The change arrives as an IDispatch pointer passed by value, not as a typed interface. The
// Failure event has the same parameters as the one in kScanEvents.
const std::vector<Event> kWatchEvents = {
    {watch_dispid::kChangedEvent, L"Changed", {{L"Change", Type::Dispatch, kIn}}},
    {watch_dispid::kFailureEvent, L"Failure",
     {{L"Path", Type::Text, kIn}, {L"Number", Type::Long, kIn}, {L"Description", Type::Text, kIn}}},
};

// Dual and OLE-automation compatible, so callers can use either the vtable or Invoke;
// non-extensible says that the object has no members beyond those described. The hidden flag keeps
// these interfaces out of browsers, leaving the classes to be seen.
constexpr WORD kDualFlags = TYPEFLAG_FHIDDEN | TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE |
                            TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE;

// Writes one library after another through library_, which always means the one opened last.
// Within a library the order is fixed: Open, Create for each type, Describe, DescribeEvents and
// Implement, the class flags, LayOut for each type, and the save last. Every platform call goes
// through Check, so the first failure leaves by exception and the remaining steps are skipped.
class Generator {
 public:
  explicit Generator(ComPtr<ITypeInfo> dispatch) : dispatch_(std::move(dispatch)) {}

  // Writes the library of Tricks, ItemDesc and Collection. Only here do parameters have the types
  // Collection and _ItemDesc, so only here does Describe receive those two type infos.
  void Run() {
    Open(L"Pallwick.tlb", L"Pallwick", kLibraryId, kLibraryMajor, kLibraryMinor);

    // Created first, in the order of their indexes, so that each can refer to the others.
    auto tricksInterface = Create(L"_Tricks", TKIND_INTERFACE, kIidTricks, kDualFlags);
    // A class's flags are set once its interfaces are in place: the platform marks a class whose source
    // is a dispinterface as dispatchable while interfaces are added.
    auto tricksClass = Create(L"Tricks", TKIND_COCLASS, kClsidTricks, 0);
    auto itemDescInterface = Create(L"_ItemDesc", TKIND_INTERFACE, kIidItemDesc, kDualFlags);
    auto itemDescClass = Create(L"ItemDesc", TKIND_COCLASS, kClsidItemDesc, 0);
    // A pure dispinterface: it gets neither the dual nor the automation flag, as its members are
    // reached through Invoke alone and have no vtable slots of their own.
    auto events = Create(L"__Tricks", TKIND_DISPATCH, kIidTricksEvents,
                         TYPEFLAG_FHIDDEN | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FDISPATCHABLE);
    // The flags are those of kDualFlags without the hidden one, so Collection stays visible in
    // browsers.
    auto collection = Create(L"Collection", TKIND_INTERFACE, kIidCollection,
                             TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FOLEAUTOMATION |
                                 TYPEFLAG_FDISPATCHABLE);

    // Every type was created above, so references can point in any direction, such as from _Tricks
    // to Collection, which has no members yet at this point.
    Describe(tricksInterface.Get(), kTricksMembers, collection.Get(), itemDescInterface.Get());
    Describe(itemDescInterface.Get(), ItemDescMembers(), collection.Get(), itemDescInterface.Get());
    Describe(collection.Get(), kCollectionMembers, collection.Get(), itemDescInterface.Get());
    DescribeEvents(events.Get(), kTricksEvents);
    Implement(tricksClass.Get(), tricksInterface.Get(), IMPLTYPEFLAG_FDEFAULT);
    // The source flag marks an interface that the class calls and the client implements. A class
    // has one default for each direction, so this default does not compete with the one on the
    // line before.
    Implement(tricksClass.Get(), events.Get(), IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
    Implement(itemDescClass.Get(), itemDescInterface.Get(), IMPLTYPEFLAG_FDEFAULT);
    // SetTypeFlags replaces the whole set, so whatever the platform added during Implement is
    // dropped and only "can be created" remains.
    for (auto* coclass : {tricksClass.Get(), itemDescClass.Get()})
      Check(coclass->SetTypeFlags(TYPEFLAG_FCANCREATE), "SetTypeFlags(class)");

    // Layout fixes a type's final form, so it follows the last change to members, implemented
    // interfaces and flags.
    for (auto* info : {tricksInterface.Get(), tricksClass.Get(), itemDescInterface.Get(), itemDescClass.Get(),
                       events.Get(), collection.Get()})
      Check(info->LayOut(), "LayOut");
    // Stores the finished library under the name given to Open. An exception before this line
    // means the library is not saved.
    Check(library_->SaveAllChanges(), "SaveAllChanges");
  }

  // The Scan object's library: nothing in it refers to the first library's types.
  void RunScan() {
    // Replaces the library held in library_; Run has already saved its own by then.
    Open(L"PallwickScan.tlb", L"PallwickScan", kScanLibraryId, kScanLibraryMajor, kScanLibraryMinor);
    auto scanInterface = Create(L"_Scan", TKIND_INTERFACE, kIidScan, kDualFlags);
    auto scanClass = Create(L"Scan", TKIND_COCLASS, kClsidScan, 0);
    auto events = Create(L"__Scan", TKIND_DISPATCH, kIidScanEvents,
                         TYPEFLAG_FHIDDEN | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FDISPATCHABLE);
    auto results = Create(L"_ScanResults", TKIND_INTERFACE, kIidScanResults, kDualFlags);
    auto entry = Create(L"_ScanEntry", TKIND_INTERFACE, kIidScanEntry, kDualFlags);
    auto failure = Create(L"_ScanFailure", TKIND_INTERFACE, kIidScanFailure, kDualFlags);
    auto changeResults = Create(L"_ChangeResults", TKIND_INTERFACE, kIidChangeResults, kDualFlags);
    auto change = Create(L"_Change", TKIND_INTERFACE, kIidChange, kDualFlags);
    auto treeResults = Create(L"_TreeResults", TKIND_INTERFACE, kIidTreeResults, kDualFlags);
    auto watchInterface = Create(L"_Watch", TKIND_INTERFACE, kIidWatch, kDualFlags);
    auto watchClass = Create(L"Watch", TKIND_COCLASS, kClsidWatch, 0);
    auto watchEvents = Create(L"__Watch", TKIND_DISPATCH, kIidWatchEvents,
                              TYPEFLAG_FHIDDEN | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FDISPATCHABLE);

    // With null for both types, Describe uses 0 as their handles. No member list of this library
    // may therefore use a Collection or ItemDesc type.
    Describe(scanInterface.Get(), ScanMembers(), nullptr, nullptr);
    Describe(results.Get(), kScanResultsMembers, nullptr, nullptr);
    Describe(entry.Get(), kScanEntryMembers, nullptr, nullptr);
    Describe(failure.Get(), kScanFailureMembers, nullptr, nullptr);
    Describe(changeResults.Get(), kChangeResultsMembers, nullptr, nullptr);
    Describe(change.Get(), kChangeMembers, nullptr, nullptr);
    Describe(treeResults.Get(), kTreeResultsMembers, nullptr, nullptr);
    DescribeEvents(events.Get(), kScanEvents);
    Implement(scanClass.Get(), scanInterface.Get(), IMPLTYPEFLAG_FDEFAULT);
    Implement(scanClass.Get(), events.Get(), IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
    // Set after both Implement calls for the reason given in Run: adding the source interface
    // changes the class's flags.
    Check(scanClass->SetTypeFlags(TYPEFLAG_FCANCREATE), "SetTypeFlags(class)");
    Describe(watchInterface.Get(), WatchMembers(), nullptr, nullptr);
    DescribeEvents(watchEvents.Get(), kWatchEvents);
    Implement(watchClass.Get(), watchInterface.Get(), IMPLTYPEFLAG_FDEFAULT);
    Implement(watchClass.Get(), watchEvents.Get(), IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
    Check(watchClass->SetTypeFlags(TYPEFLAG_FCANCREATE), "SetTypeFlags(class)");

    // Each type created above has to be listed here, so a new one needs an entry in this loop as
    // well as its Create call.
    for (auto* info : {scanInterface.Get(), scanClass.Get(), events.Get(), results.Get(), entry.Get(), failure.Get(),
                       changeResults.Get(), change.Get(), treeResults.Get(), watchInterface.Get(), watchClass.Get(),
                       watchEvents.Get()})
      Check(info->LayOut(), "LayOut");
    Check(library_->SaveAllChanges(), "SaveAllChanges");
  }

 private:
  void Open(const wchar_t* file, const wchar_t* name, const GUID& id, WORD major, WORD minor) {
#ifdef _WIN64
    // The target also settles the pointer size that vtable offsets are counted in. It must agree
    // with the sizeof(void*) Describe uses, which it does because both come from the same build of
    // this program.
    constexpr SYSKIND kTarget = SYS_WIN64;
#else
    constexpr SYSKIND kTarget = SYS_WIN32;
#endif
    // Lets go of the previous library before the next one is created. Type infos made from it
    // belong to that library and must not be used with the new one.
    library_.Reset();
    // The name has no folder, so the file ends up in the working directory. The cast is there
    // because the platform declares its string parameters without const.
    Check(CreateTypeLib2(kTarget, const_cast<LPOLESTR>(file), &library_), "CreateTypeLib2");
    Check(library_->SetName(const_cast<LPOLESTR>(name)), "SetName");
    Check(library_->SetGuid(id), "SetGuid");
    Check(library_->SetVersion(major, minor), "SetVersion");
    Check(library_->SetLcid(kLibraryLocale), "SetLcid");
  }

  // Makes an empty type with its identifier, version 1.0 and flags. Members and implemented
  // interfaces are added later, once every type they may refer to exists.
  ComPtr<ICreateTypeInfo> Create(const wchar_t* name, TYPEKIND kind, const GUID& guid, WORD flags) {
    ComPtr<ICreateTypeInfo> info;
    Check(library_->CreateTypeInfo(const_cast<LPOLESTR>(name), kind, &info), "CreateTypeInfo");
    Check(info->SetGuid(guid), "SetGuid");
    Check(info->SetVersion(1, 0), "SetVersion");
    // Interfaces and dispinterfaces both name IDispatch as their base, at index 0. A class has no
    // base; its implemented interfaces start at index 0 and are added by Implement.
    if (kind != TKIND_COCLASS) {
      HREFTYPE base;
      Check(info->AddRefTypeInfo(dispatch_.Get(), &base), "AddRefTypeInfo(IDispatch)");
      Check(info->AddImplType(0, base), "AddImplType(IDispatch)");
    }
    Check(info->SetTypeFlags(flags), "SetTypeFlags");
    return info;
  }

  // Returns a handle by which one type can name another. It is valid only inside from, so each
  // type info that mentions Collection or _ItemDesc has to ask for its own.
  static HREFTYPE Refer(ICreateTypeInfo* from, ICreateTypeInfo* to) {
    ComPtr<ITypeInfo> target;
    Check(to->QueryInterface(IID_PPV_ARGS(&target)), "QueryInterface(ITypeInfo)");
    HREFTYPE href;
    Check(from->AddRefTypeInfo(target.Get(), &href), "AddRefTypeInfo");
    return href;
  }

  // Adds the members in list order, each first compared with its C++ declaration. The FUNCDESC and
  // all it points to are local and rebuilt for each member; AddFuncDesc takes in the description,
  // so nothing here has to outlive the loop body.
  static void Describe(ICreateTypeInfo* info, const std::vector<Member>& members, ICreateTypeInfo* collection,
                       ICreateTypeInfo* itemDesc) {
    // Asked for once per interface and shared by all its members. The result is 0 when the library
    // has no such type.
    const HREFTYPE collectionRef = collection ? Refer(info, collection) : 0;
    const HREFTYPE itemDescRef = itemDesc ? Refer(info, itemDesc) : 0;
    UINT index = 0;
    for (const Member& member : members) {
      // Comes before anything is added, so a wrong description stops the generator instead of
      // reaching the library.
      CheckAgainstDeclaration(member);
      // Keeps the chains alive until AddFuncDesc has read them, since the ELEMDESCs in params
      // point into them.
      std::vector<std::unique_ptr<TypeChain>> chains;
      std::vector<ELEMDESC> params;
      // The member's own name comes first, then the parameter names in order.
      std::vector<LPOLESTR> names{const_cast<LPOLESTR>(member.name)};
      for (const Param& param : member.params) {
        chains.push_back(std::make_unique<TypeChain>(param.type, collectionRef, itemDescRef));
        ELEMDESC element{};
        element.tdesc = chains.back()->Head();
        element.paramdesc.wParamFlags = param.flags;
        params.push_back(element);
        // Names are matched to parameters by position, so only parameters at the end may go
        // without one. CopyFile has three parameters and passes three names: CopyFile, dstFile and
        // srcFile, the result staying unnamed.
        if (param.name) names.push_back(const_cast<LPOLESTR>(param.name));
      }
      // Vtable members return an HRESULT; the value a caller sees travels through the parameter
      // marked as the result.
      TypeChain result(Type::Hresult, 0, 0);
      FUNCDESC desc{};
      desc.memid = member.id;
      desc.lprgelemdescParam = params.data();
      desc.funckind = FUNC_PUREVIRTUAL;
      desc.invkind = member.kind;
      desc.callconv = CC_STDCALL;
      desc.cParams = static_cast<SHORT>(params.size());
      // The byte offset of the member's slot. Position 1 gives (7 + 1 - 1) * 8 = 56 in a 64-bit
      // build and 28 in a 32-bit one.
      desc.oVft = static_cast<SHORT>((kDispatchSlots + member.declared.position - 1) * sizeof(void*));
      desc.elemdescFunc.tdesc = result.Head();
      desc.wFuncFlags = member.funcFlags;
      Check(info->AddFuncDesc(index, &desc), "AddFuncDesc");
      // Has to follow AddFuncDesc, because the names are attached to the function already stored
      // at this index. Accessors of one property pass the same name.
      Check(info->SetFuncAndParamNames(index, names.data(), static_cast<UINT>(names.size())),
            "SetFuncAndParamNames");
      ++index;
    }
  }

  // Compares the hand-written parameter list with the one read from C++, by count and then by
  // type. Names, flags, identifier and kind are not compared, so those depend on the tables being
  // right.
  static void CheckAgainstDeclaration(const Member& member) {
    // VARIANT_BOOL is a short and DATE a double in C++, so a description may say more than the
    // declaration can. The allowance runs one way: a Bool or Date description fits a short* or
    // double*, and every other pair must be equal.
    const auto same = [](Type described, Type declared) {
      return described == declared || (described == Type::BoolRef && declared == Type::ShortRef) ||
             (described == Type::DateRef && declared == Type::DoubleRef);
    };
    // Equal counts are required first, which keeps the index in the loop within both lists.
    bool matches = member.params.size() == member.declared.params.size();
    for (std::size_t i = 0; matches && i < member.params.size(); ++i)
      matches = same(member.params[i].type, member.declared.params[i]);
    if (!matches) {
      // Converts the wide name for the message; a name over 63 characters would be cut short.
      char name[64];
      std::snprintf(name, sizeof name, "%ls", member.name);
      throw std::runtime_error(std::string("the description of ") + name +
                               " does not match the parameters its C++ declaration takes");
    }
  }

  // The counterpart of Describe for source dispinterfaces. There is no C++ declaration to compare
  // with and no vtable offset to give, because events are delivered through Invoke by identifier.
  static void DescribeEvents(ICreateTypeInfo* info, const std::vector<Event>& events) {
    UINT index = 0;
    for (const Event& event : events) {
      std::vector<std::unique_ptr<TypeChain>> chains;
      std::vector<ELEMDESC> params;
      std::vector<LPOLESTR> names{const_cast<LPOLESTR>(event.name)};
      for (const Param& param : event.params) {
        // Event parameters use only simple types, so no type handles are needed; a Collection or
        // ItemDesc type here would get a handle of 0.
        chains.push_back(std::make_unique<TypeChain>(param.type, 0, 0));
        ELEMDESC element{};
        element.tdesc = chains.back()->Head();
        element.paramdesc.wParamFlags = param.flags;
        params.push_back(element);
        names.push_back(const_cast<LPOLESTR>(param.name));
      }
      // An event returns nothing, unlike the vtable members with their HRESULT.
      TypeChain result(Type::Void, 0, 0);
      FUNCDESC desc{};
      desc.memid = event.id;
      // Marks a function reached only through IDispatch, where Describe uses FUNC_PUREVIRTUAL.
      desc.funckind = FUNC_DISPATCH;
      desc.invkind = INVOKE_FUNC;
      desc.callconv = CC_STDCALL;
      desc.lprgelemdescParam = params.empty() ? nullptr : params.data();
      desc.cParams = static_cast<SHORT>(params.size());
      desc.elemdescFunc.tdesc = result.Head();
      Check(info->AddFuncDesc(index, &desc), "AddFuncDesc(event)");
      Check(info->SetFuncAndParamNames(index, names.data(), static_cast<UINT>(names.size())),
            "SetFuncAndParamNames(event)");
      ++index;
    }
  }

  // Adds an interface to a class after those it already has. The index is the class's current
  // count: for Tricks the first call gets 0 for _Tricks and the second gets 1 for __Tricks, so the
  // order of the calls is the order in the library.
  static void Implement(ICreateTypeInfo* coclass, ICreateTypeInfo* iface, INT flags) {
    ComPtr<ITypeInfo> target;
    Check(iface->QueryInterface(IID_PPV_ARGS(&target)), "QueryInterface(ITypeInfo)");
    HREFTYPE href;
    Check(coclass->AddRefTypeInfo(target.Get(), &href), "AddRefTypeInfo");
    TYPEATTR* attr;
    ComPtr<ITypeInfo> self;
    Check(coclass->QueryInterface(IID_PPV_ARGS(&self)), "QueryInterface(ITypeInfo)");
    Check(self->GetTypeAttr(&attr), "GetTypeAttr");
    const UINT index = attr->cImplTypes;
    // The attributes belong to the type info and are handed back as soon as the count has been
    // copied, before the class is changed.
    self->ReleaseTypeAttr(attr);
    Check(coclass->AddImplType(index, href), "AddImplType");
    // The flags are stored for an index that must already exist, so this follows AddImplType.
    Check(coclass->SetImplTypeFlags(index, flags), "SetImplTypeFlags");
  }

  // IDispatch as the standard library describes it; Create makes it the base of every interface in
  // both libraries.
  ComPtr<ITypeInfo> dispatch_;
  // The library being written: empty until Open, and replaced by the next Open.
  ComPtr<ICreateTypeLib2> library_;
};

// A 32-bit little-endian length (16), then the identifier in its standard 16-byte layout.
void WriteIdentifierResource(const char* file, const GUID& guid) {
  // The structure is written straight from memory, so its size must match the length stored ahead
  // of it. Each file is 4 + 16 = 20 bytes.
  static_assert(sizeof(GUID) == 16);
  const DWORD length = sizeof(GUID);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(&length), sizeof length);
  out.write(reinterpret_cast<const char*>(&guid), sizeof guid);
  // A stream that failed to open stays failed through both writes, so this one test covers the
  // opening too.
  if (!out) throw std::runtime_error(std::string("cannot write ") + file);
}

}  // namespace

int main() {
  try {
    ComPtr<ITypeLib> stdole;
    // The build machine needs version 2.0 of the standard automation library registered; without
    // it the program ends here, before any file is written.
    Check(LoadRegTypeLib(kLibraryIdStdOle, 2, 0, 0, &stdole), "LoadRegTypeLib(stdole2)");
    ComPtr<ITypeInfo> dispatch;
    // Taken from the standard library, so that the generated interfaces refer to IDispatch there
    // and do not define a copy.
    Check(stdole->GetTypeInfoOfGuid(IID_IDispatch, &dispatch), "GetTypeInfoOfGuid(IDispatch)");
    Generator generator(dispatch);
    // The two runs share only the IDispatch description, and a failure in the first prevents the
    // second and the resource files.
    generator.Run();
    generator.RunScan();
    WriteIdentifierResource("iid_tricks.bin", kIidTricks);
    WriteIdentifierResource("iid_itemdesc.bin", kIidItemDesc);
    WriteIdentifierResource("srciid_tricks.bin", kIidTricksEvents);
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "pallwick_typelib: %s\n", failure.what());
    return 1;
  }
}

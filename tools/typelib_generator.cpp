// Writes the component's type library (Pallwick.tlb) and the three interface-identifier resources into
// the working directory. Built for the same target as the DLL and run under that target at build time,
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
#include "automation/interfaces.h"

using Microsoft::WRL::ComPtr;
using namespace pallwick;
using namespace pallwick::automation;

namespace {

void Check(HRESULT hr, const char* step) {
  if (FAILED(hr)) throw std::runtime_error(std::string(step) + " failed with 0x" + [hr] {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08lX", static_cast<unsigned long>(hr));
    return std::string(digits);
  }());
}

// The parameter and result types the interfaces use.
enum class Type {
  Void, Hresult, Short, Text, VariantRef, ShortRef, TextRef, BoolRef, LongRef, UnknownRef,
  CollectionRef, CollectionRefRef, ItemDescRef, ItemDescRefRef,
};

// A TYPEDESC chain that lives as long as the function description being added.
class TypeChain {
 public:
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
    }
  }
  TypeChain(const TypeChain&) = delete;
  TypeChain& operator=(const TypeChain&) = delete;
  const TYPEDESC& Head() const { return links_[0]; }

 private:
  void Leaf(VARTYPE vt) { links_[0].vt = vt; }
  void Pointer(int depth, VARTYPE leaf, HREFTYPE href = 0) {
    for (int i = 0; i < depth; ++i) {
      links_[i].vt = VT_PTR;
      links_[i].lptdesc = &links_[i + 1];
    }
    links_[depth].vt = leaf;
    if (leaf == VT_USERDEFINED) links_[depth].hreftype = href;
  }
  TYPEDESC links_[3]{};
};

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
  int position;  // in the operation table after the seven of IDispatch, from 1
  std::vector<Type> params;
};

template <class T>
constexpr Type TypeOf() {
  if constexpr (std::is_same_v<T, short>) return Type::Short;
  else if constexpr (std::is_same_v<T, BSTR>) return Type::Text;
  else if constexpr (std::is_same_v<T, VARIANT*>) return Type::VariantRef;
  else if constexpr (std::is_same_v<T, short*>) return Type::ShortRef;  // VARIANT_BOOL* too: the same type
  else if constexpr (std::is_same_v<T, BSTR*>) return Type::TextRef;
  else if constexpr (std::is_same_v<T, long*>) return Type::LongRef;
  else if constexpr (std::is_same_v<T, IUnknown**>) return Type::UnknownRef;
  else if constexpr (std::is_same_v<T, ICollection*>) return Type::CollectionRef;
  else if constexpr (std::is_same_v<T, ICollection**>) return Type::CollectionRefRef;
  else if constexpr (std::is_same_v<T, IItemDesc*>) return Type::ItemDescRef;
  else if constexpr (std::is_same_v<T, IItemDesc**>) return Type::ItemDescRefRef;
  else static_assert(sizeof(T) == 0, "a parameter type the type library cannot describe");
}

int g_calledSlot = -1;

template <int Slot, class... Args>
HRESULT STDMETHODCALLTYPE NoteSlot(void*, Args...) {
  g_calledSlot = Slot;
  return S_OK;
}

constexpr std::size_t kMostSlots = 64;
constexpr int kDispatchSlots = 7;

template <class Interface, class... Args, std::size_t... Slots>
Declaration Declared(HRESULT (STDMETHODCALLTYPE Interface::*member)(Args...), std::index_sequence<Slots...>) {
  using Entry = HRESULT(STDMETHODCALLTYPE*)(void*, Args...);
  static const Entry table[] = {&NoteSlot<static_cast<int>(Slots), Args...>...};
  // An object is its table pointer first; calls through an interface pointer go through that table.
  const auto standIn = std::make_unique<const Entry*[]>(1);
  standIn[0] = table;
  g_calledSlot = -1;
  (reinterpret_cast<Interface*>(standIn.get())->*member)(Args{}...);
  if (g_calledSlot < kDispatchSlots) throw std::runtime_error("a member outside the interface's own table");
  return {g_calledSlot - kDispatchSlots + 1, {TypeOf<Args>()...}};
}

template <class Interface, class... Args>
Declaration Declared(HRESULT (STDMETHODCALLTYPE Interface::*member)(Args...)) {
  return Declared(member, std::make_index_sequence<kMostSlots>());
}

struct Member {
  Declaration declared;
  DISPID id;
  INVOKEKIND kind;
  const wchar_t* name;
  std::vector<Param> params;
  WORD funcFlags = 0;
};

constexpr USHORT kInOut = PARAMFLAG_FIN | PARAMFLAG_FOUT;
constexpr USHORT kIn = PARAMFLAG_FIN;
constexpr USHORT kOptionalIn = PARAMFLAG_FIN | PARAMFLAG_FOPT;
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
  struct Field {
    const wchar_t* name;
    Declaration get, put, putRef;
  };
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
    members.push_back({field.get, id, kGet, field.name, {{nullptr, Type::VariantRef, kResult}}});
    members.push_back({field.put, id, kPut, field.name, {{nullptr, Type::VariantRef, kIn}}});
    members.push_back({field.putRef, id, kPutRef, field.name, {{nullptr, Type::VariantRef, kIn}}});
    ++id;
  }
  return members;
}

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

constexpr WORD kDualFlags = TYPEFLAG_FHIDDEN | TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE |
                            TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE;

class Generator {
 public:
  explicit Generator(ComPtr<ITypeInfo> dispatch) : dispatch_(std::move(dispatch)) {}

  void Run() {
#ifdef _WIN64
    constexpr SYSKIND kTarget = SYS_WIN64;
#else
    constexpr SYSKIND kTarget = SYS_WIN32;
#endif
    Check(CreateTypeLib2(kTarget, const_cast<LPOLESTR>(L"Pallwick.tlb"), &library_), "CreateTypeLib2");
    Check(library_->SetName(const_cast<LPOLESTR>(L"Pallwick")), "SetName");
    Check(library_->SetGuid(kLibraryId), "SetGuid");
    Check(library_->SetVersion(kLibraryMajor, kLibraryMinor), "SetVersion");
    Check(library_->SetLcid(kLibraryLocale), "SetLcid");

    // Created first, in the order of their indexes, so that each can refer to the others.
    auto tricksInterface = Create(L"_Tricks", TKIND_INTERFACE, kIidTricks, kDualFlags);
    // A class's flags are set once its interfaces are in place: the platform marks a class whose source
    // is a dispinterface as dispatchable while interfaces are added.
    auto tricksClass = Create(L"Tricks", TKIND_COCLASS, kClsidTricks, 0);
    auto itemDescInterface = Create(L"_ItemDesc", TKIND_INTERFACE, kIidItemDesc, kDualFlags);
    auto itemDescClass = Create(L"ItemDesc", TKIND_COCLASS, kClsidItemDesc, 0);
    auto events = Create(L"__Tricks", TKIND_DISPATCH, kIidTricksEvents,
                         TYPEFLAG_FHIDDEN | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FDISPATCHABLE);
    auto collection = Create(L"Collection", TKIND_INTERFACE, kIidCollection,
                             TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FOLEAUTOMATION |
                                 TYPEFLAG_FDISPATCHABLE);

    Describe(tricksInterface.Get(), kTricksMembers, collection.Get(), itemDescInterface.Get());
    Describe(itemDescInterface.Get(), ItemDescMembers(), collection.Get(), itemDescInterface.Get());
    Describe(collection.Get(), kCollectionMembers, collection.Get(), itemDescInterface.Get());
    DescribeEvents(events.Get());
    Implement(tricksClass.Get(), tricksInterface.Get(), IMPLTYPEFLAG_FDEFAULT);
    Implement(tricksClass.Get(), events.Get(), IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
    Implement(itemDescClass.Get(), itemDescInterface.Get(), IMPLTYPEFLAG_FDEFAULT);
    for (auto* coclass : {tricksClass.Get(), itemDescClass.Get()})
      Check(coclass->SetTypeFlags(TYPEFLAG_FCANCREATE), "SetTypeFlags(class)");

    for (auto* info : {tricksInterface.Get(), tricksClass.Get(), itemDescInterface.Get(), itemDescClass.Get(),
                       events.Get(), collection.Get()})
      Check(info->LayOut(), "LayOut");
    Check(library_->SaveAllChanges(), "SaveAllChanges");
  }

 private:
  ComPtr<ICreateTypeInfo> Create(const wchar_t* name, TYPEKIND kind, const GUID& guid, WORD flags) {
    ComPtr<ICreateTypeInfo> info;
    Check(library_->CreateTypeInfo(const_cast<LPOLESTR>(name), kind, &info), "CreateTypeInfo");
    Check(info->SetGuid(guid), "SetGuid");
    Check(info->SetVersion(1, 0), "SetVersion");
    if (kind != TKIND_COCLASS) {
      HREFTYPE base;
      Check(info->AddRefTypeInfo(dispatch_.Get(), &base), "AddRefTypeInfo(IDispatch)");
      Check(info->AddImplType(0, base), "AddImplType(IDispatch)");
    }
    Check(info->SetTypeFlags(flags), "SetTypeFlags");
    return info;
  }

  static HREFTYPE Refer(ICreateTypeInfo* from, ICreateTypeInfo* to) {
    ComPtr<ITypeInfo> target;
    Check(to->QueryInterface(IID_PPV_ARGS(&target)), "QueryInterface(ITypeInfo)");
    HREFTYPE href;
    Check(from->AddRefTypeInfo(target.Get(), &href), "AddRefTypeInfo");
    return href;
  }

  static void Describe(ICreateTypeInfo* info, const std::vector<Member>& members, ICreateTypeInfo* collection,
                       ICreateTypeInfo* itemDesc) {
    const HREFTYPE collectionRef = Refer(info, collection);
    const HREFTYPE itemDescRef = Refer(info, itemDesc);
    UINT index = 0;
    for (const Member& member : members) {
      CheckAgainstDeclaration(member);
      std::vector<std::unique_ptr<TypeChain>> chains;
      std::vector<ELEMDESC> params;
      std::vector<LPOLESTR> names{const_cast<LPOLESTR>(member.name)};
      for (const Param& param : member.params) {
        chains.push_back(std::make_unique<TypeChain>(param.type, collectionRef, itemDescRef));
        ELEMDESC element{};
        element.tdesc = chains.back()->Head();
        element.paramdesc.wParamFlags = param.flags;
        params.push_back(element);
        if (param.name) names.push_back(const_cast<LPOLESTR>(param.name));
      }
      TypeChain result(Type::Hresult, 0, 0);
      FUNCDESC desc{};
      desc.memid = member.id;
      desc.lprgelemdescParam = params.data();
      desc.funckind = FUNC_PUREVIRTUAL;
      desc.invkind = member.kind;
      desc.callconv = CC_STDCALL;
      desc.cParams = static_cast<SHORT>(params.size());
      desc.oVft = static_cast<SHORT>((kDispatchSlots + member.declared.position - 1) * sizeof(void*));
      desc.elemdescFunc.tdesc = result.Head();
      desc.wFuncFlags = member.funcFlags;
      Check(info->AddFuncDesc(index, &desc), "AddFuncDesc");
      Check(info->SetFuncAndParamNames(index, names.data(), static_cast<UINT>(names.size())),
            "SetFuncAndParamNames");
      ++index;
    }
  }

  static void CheckAgainstDeclaration(const Member& member) {
    const auto same = [](Type described, Type declared) {
      return described == declared || (described == Type::BoolRef && declared == Type::ShortRef);
    };
    bool matches = member.params.size() == member.declared.params.size();
    for (std::size_t i = 0; matches && i < member.params.size(); ++i)
      matches = same(member.params[i].type, member.declared.params[i]);
    if (!matches) {
      char name[64];
      std::snprintf(name, sizeof name, "%ls", member.name);
      throw std::runtime_error(std::string("the description of ") + name +
                               " does not match the parameters its C++ declaration takes");
    }
  }

  static void DescribeEvents(ICreateTypeInfo* info) {
    TypeChain result(Type::Void, 0, 0);
    FUNCDESC desc{};
    desc.memid = dispid::kErrorEvent;
    desc.funckind = FUNC_DISPATCH;
    desc.invkind = INVOKE_FUNC;
    desc.callconv = CC_STDCALL;
    desc.elemdescFunc.tdesc = result.Head();
    Check(info->AddFuncDesc(0, &desc), "AddFuncDesc(ErrorEvent)");
    LPOLESTR name = const_cast<LPOLESTR>(L"ErrorEvent");
    Check(info->SetFuncAndParamNames(0, &name, 1), "SetFuncAndParamNames(ErrorEvent)");
  }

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
    self->ReleaseTypeAttr(attr);
    Check(coclass->AddImplType(index, href), "AddImplType");
    Check(coclass->SetImplTypeFlags(index, flags), "SetImplTypeFlags");
  }

  ComPtr<ITypeInfo> dispatch_;
  ComPtr<ICreateTypeLib2> library_;
};

// A 32-bit little-endian length (16), then the identifier in its standard 16-byte layout.
void WriteIdentifierResource(const char* file, const GUID& guid) {
  static_assert(sizeof(GUID) == 16);
  const DWORD length = sizeof(GUID);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(&length), sizeof length);
  out.write(reinterpret_cast<const char*>(&guid), sizeof guid);
  if (!out) throw std::runtime_error(std::string("cannot write ") + file);
}

}  // namespace

int main() {
  try {
    ComPtr<ITypeLib> stdole;
    Check(LoadRegTypeLib(kLibraryIdStdOle, 2, 0, 0, &stdole), "LoadRegTypeLib(stdole2)");
    ComPtr<ITypeInfo> dispatch;
    Check(stdole->GetTypeInfoOfGuid(IID_IDispatch, &dispatch), "GetTypeInfoOfGuid(IDispatch)");
    Generator(dispatch).Run();
    WriteIdentifierResource("iid_tricks.bin", kIidTricks);
    WriteIdentifierResource("iid_itemdesc.bin", kIidItemDesc);
    WriteIdentifierResource("srciid_tricks.bin", kIidTricksEvents);
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "pallwick_typelib: %s\n", failure.what());
    return 1;
  }
}

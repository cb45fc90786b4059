// The type library read back from the DLL file: identifiers, versions, flags, target, and each
// function's DISPID, kind, parameters and place in the operation table.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>

#include "com_support.h"
#include "published_table.h"

namespace e2e {
namespace {

// Published positions count from 1, so position p is slot kDispatchSlots + p - 1: position 1 is
// slot 7, at byte 56 in 64-bit code and byte 28 in 32-bit code.
constexpr int kDispatchSlots = 7;  // IUnknown and IDispatch before every dual interface's own
constexpr WORD kDualFlags =
    TYPEFLAG_FHIDDEN | TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE;

// With the default id, MEMBERID_NIL, GetDocumentation names the type itself; with a function's
// memid it names that function.
std::wstring NameOf(ITypeInfo* info, MEMBERID id = MEMBERID_NIL) {
  Bstr name;
  info->GetDocumentation(id, name.out(), nullptr, nullptr, nullptr);
  return TextOf(name);
}

// Spells a type by recursion, so that a pointer to a VARIANT becomes "VARIANT*". A type without a
// spelling here shows its number, as VT_UI4 (19) gives "VT19". The owner must be the type info the
// description came from, because a hreftype has meaning only there.
std::wstring TypeText(ITypeInfo* owner, const TYPEDESC& type) {
  switch (type.vt) {
    case VT_PTR:
      return TypeText(owner, *type.lptdesc) + L"*";
    case VT_USERDEFINED: {
      ComPtr<ITypeInfo> referenced;
      if (FAILED(owner->GetRefTypeInfo(type.hreftype, &referenced))) return L"<unresolved>";
      return NameOf(referenced.Get());
    }
    case VT_VARIANT: return L"VARIANT";
    case VT_I2: return L"I2";
    case VT_I4: return L"I4";
    case VT_BSTR: return L"BSTR";
    case VT_BOOL: return L"BOOL";
    case VT_UNKNOWN: return L"UNKNOWN";
    case VT_DISPATCH: return L"DISPATCH";
    case VT_HRESULT: return L"HRESULT";
    case VT_VOID: return L"VOID";
    default: return L"VT" + std::to_wstring(type.vt);
  }
}

// Gives direction and type in one text, as "in VARIANT*". Retval is tested first because such a
// parameter normally carries PARAMFLAG_FOUT too and would otherwise read as "out".
std::wstring ParameterText(ITypeInfo* owner, const ELEMDESC& parameter) {
  const USHORT flags = parameter.paramdesc.wParamFlags;
  std::wstring direction = (flags & PARAMFLAG_FRETVAL)                         ? L"retval"
                           : (flags & PARAMFLAG_FIN) && (flags & PARAMFLAG_FOUT) ? L"in/out"
                           : (flags & PARAMFLAG_FIN)                           ? L"in"
                           : (flags & PARAMFLAG_FOUT)                          ? L"out"
                                                                               : L"none";
  // A retval has to be an out parameter as well; the separate wording keeps one that lacks the
  // flag from comparing equal to a plain "retval".
  if ((flags & PARAMFLAG_FRETVAL) && !(flags & PARAMFLAG_FOUT)) direction = L"retval without out";
  return direction + L" " + TypeText(owner, parameter.tdesc);
}

// Holds a type's attributes and gives them back to the type info they came from. It takes no
// reference of its own on that type info, so the caller must keep it alive longer. When
// GetTypeAttr fails the pointer stays null, which the bool conversion shows. Copying is deleted
// because two holders would release the same attributes twice.
class TypeAttr {
 public:
  explicit TypeAttr(ITypeInfo* info) : info_(info) { info_->GetTypeAttr(&attr_); }
  ~TypeAttr() {
    if (attr_) info_->ReleaseTypeAttr(attr_);
  }
  TypeAttr(const TypeAttr&) = delete;
  TypeAttr& operator=(const TypeAttr&) = delete;
  const TYPEATTR* operator->() const { return attr_; }
  explicit operator bool() const { return attr_ != nullptr; }

 private:
  ITypeInfo* info_;
  TYPEATTR* attr_ = nullptr;
};

// Does for one function's description what TypeAttr does for a type, with the same need for a type
// info that outlives it. The index is the place in the library's enumeration, not the vtable slot;
// the slot comes from oVft.
class FuncDesc {
 public:
  FuncDesc(ITypeInfo* info, UINT index) : info_(info) { info_->GetFuncDesc(index, &desc_); }
  ~FuncDesc() {
    if (desc_) info_->ReleaseFuncDesc(desc_);
  }
  FuncDesc(const FuncDesc&) = delete;
  FuncDesc& operator=(const FuncDesc&) = delete;
  const FUNCDESC* operator->() const { return desc_; }
  explicit operator bool() const { return desc_ != nullptr; }

 private:
  ITypeInfo* info_;
  FUNCDESC* desc_ = nullptr;
};

class TypeLibrary : public testing::Test {
 protected:
  // Every test loads the library afresh. A fatal failure here makes googletest skip the test's
  // body, so the tests can use library_ unchecked.
  void SetUp() override { ASSERT_EQ(S_OK, LoadTypeLib(DllPath().c_str(), &library_)) << "LoadTypeLib on the DLL"; }

  ComPtr<ITypeInfo> Info(UINT index) {
    ComPtr<ITypeInfo> info;
    library_->GetTypeInfo(index, &info);
    return info;
  }

  // The vtable view of a dual interface.
  static ComPtr<ITypeInfo> InterfaceOf(ITypeInfo* dispatch) {
    // Index -1 asks the dispatch view of a dual interface for its other half, the TKIND_INTERFACE
    // description. For a type that is not dual the call fails and the result stays null.
    HREFTYPE reference = 0;
    ComPtr<ITypeInfo> vtable;
    if (SUCCEEDED(dispatch->GetRefTypeOfImplType(UINT(-1), &reference))) dispatch->GetRefTypeInfo(reference, &vtable);
    return vtable;
  }

  // Checks every function of a dual interface against its table: each at its own slot, nothing else.
  static void ExpectFunctions(ITypeInfo* vtable, const std::vector<PublishedMember>& table, int last_position) {
    ASSERT_TRUE(vtable);
    TypeAttr attr(vtable);
    ASSERT_TRUE(attr);
    EXPECT_EQ(TKIND_INTERFACE, attr->typekind);
    // cFuncs counts the functions described for this interface alone: neither the inherited slots
    // nor positions left out of the description add to it.
    EXPECT_EQ(table.size(), attr->cFuncs);
    // The vtable size in bytes does include inherited slots and gaps, so it follows from the last
    // position and not from the number of functions: for position 27 it is (7 + 27) * 8 = 272 in
    // 64-bit code.
    EXPECT_EQ(SHORT((kDispatchSlots + last_position) * sizeof(void*)), attr->cbSizeVft);
    std::map<int, UINT> index_by_position;
    for (UINT i = 0; i < attr->cFuncs; ++i) {
      FuncDesc f(vtable, i);
      ASSERT_TRUE(f);
      // The division below drops a remainder, so an offset between two slots would pass for the
      // slot before it; this check reports it.
      EXPECT_EQ(0, f->oVft % SHORT(sizeof(void*))) << "function " << i;
      // Slot back to position: byte 56 in 64-bit code is 56 / 8 - 7 + 1 = 1. If two functions
      // claim one offset the later replaces the earlier, and the position left without a function
      // fails the lookup below.
      index_by_position[f->oVft / SHORT(sizeof(void*)) - kDispatchSlots + 1] = i;
    }
    for (const PublishedMember& member : table) {
      SCOPED_TRACE(testing::Message() << "position " << member.position << " " << member.name);
      auto found = index_by_position.find(member.position);
      ASSERT_NE(index_by_position.end(), found) << "no function at oVft "
                                                << (kDispatchSlots + member.position - 1) * sizeof(void*);
      FuncDesc f(vtable, found->second);
      EXPECT_EQ(member.name, NameOf(vtable, f->memid));
      EXPECT_EQ(member.dispid, f->memid);
      EXPECT_EQ(member.kind, f->invkind);
      EXPECT_EQ(CC_STDCALL, f->callconv);
      EXPECT_EQ(FUNC_PUREVIRTUAL, f->funckind);
      EXPECT_EQ(0, f->cParamsOpt);
      EXPECT_EQ(0, f->wFuncFlags);
      EXPECT_EQ(L"HRESULT", TypeText(vtable, f->elemdescFunc.tdesc));
      // Fatal, because the loop runs to the function's own count and indexes the table's
      // parameters with it.
      ASSERT_EQ(SHORT(member.parameters.size()), f->cParams);
      for (SHORT p = 0; p < f->cParams; ++p) {
        EXPECT_EQ(member.parameters[p], ParameterText(vtable, f->lprgelemdescParam[p])) << "parameter " << p;
        // Optional parameters can show in two places, the count checked above and the flags of
        // each parameter, so both must be clear.
        EXPECT_EQ(0, f->lprgelemdescParam[p].paramdesc.wParamFlags & (PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT))
            << "parameter " << p << " is optional";
      }
      Bstr help;
      vtable->GetDocumentation(f->memid, nullptr, help.out(), nullptr, nullptr);
      EXPECT_EQ(L"", TextOf(help)) << "no help string";
      // A table entry without parameter names leaves them unchecked.
      if (!member.parameter_names.empty()) {
        BSTR names[8] = {};
        UINT count = 0;
        ASSERT_EQ(S_OK, vtable->GetNames(f->memid, names, 8, &count));
        // GetNames puts the function's own name first, so parameter n is at names[n + 1] and at
        // least one more name than the table lists is needed. The table may list only the leading
        // parameters, hence no test for equality.
        ASSERT_GE(count, member.parameter_names.size() + 1);
        for (size_t n = 0; n < member.parameter_names.size(); ++n)
          EXPECT_STREQ(member.parameter_names[n], names[n + 1]);
        // The names are BSTRs that now belong to the caller, the function's own among them, so the
        // loop frees all that were returned and not just those compared.
        for (UINT n = 0; n < count; ++n) SysFreeString(names[n]);
      }
    }
  }

  // A dual interface derives from IDispatch of the standard OLE automation library 2.0.
  static void ExpectDerivedFromStdOleDispatch(ITypeInfo* vtable) {
    // Implemented type 0 of an interface description is its base interface.
    HREFTYPE reference = 0;
    ASSERT_EQ(S_OK, vtable->GetRefTypeOfImplType(0, &reference));
    ComPtr<ITypeInfo> base;
    ASSERT_EQ(S_OK, vtable->GetRefTypeInfo(reference, &base));
    EXPECT_EQ(L"IDispatch", NameOf(base.Get()));
    ComPtr<ITypeLib> container;
    UINT index = 0;
    ASSERT_EQ(S_OK, base->GetContainingTypeLib(&container, &index));
    // The name alone would also fit an IDispatch described elsewhere, so the library that holds
    // the base is identified by its GUID and version.
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(S_OK, container->GetLibAttr(&attr));
    EXPECT_TRUE(IsEqualGUID(kStdOleLibid, attr->guid));
    EXPECT_EQ(2, attr->wMajorVerNum);
    EXPECT_EQ(0, attr->wMinorVerNum);
    container->ReleaseTLibAttr(attr);
  }

  ComPtr<ITypeLib> library_;
};

// The flags as written. Wine's loader reports a dual interface's flags in full only on its vtable
// view (the dispatch view lacks TYPEFLAG_FOLEAUTOMATION), and marks a class whose source interface
// is a dispatch interface TYPEFLAG_FDISPATCHABLE.
WORD StoredFlags(ITypeInfo* info, WORD reported) {
  TypeAttr attr(info);
  // A class reported with TYPEFLAG_FCANCREATE | TYPEFLAG_FDISPATCHABLE thus compares as
  // TYPEFLAG_FCANCREATE, whether or not the loader added the second flag.
  if (attr->typekind == TKIND_COCLASS) return reported & ~TYPEFLAG_FDISPATCHABLE;
  if (!(reported & TYPEFLAG_FDUAL)) return reported;
  HREFTYPE reference = 0;
  ComPtr<ITypeInfo> vtable;
  // The flags expected of a dual interface are not 0, so a failure here shows up as a mismatch in
  // the caller.
  if (FAILED(info->GetRefTypeOfImplType(UINT(-1), &reference)) || FAILED(info->GetRefTypeInfo(reference, &vtable)))
    return 0;
  // The temporary lives to the end of the full expression, so the flags are read before the
  // attributes are released, and vtable outlives both.
  return TypeAttr(vtable.Get())->wTypeFlags;
}

TEST_F(TypeLibrary, LibraryAttributes) {
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(S_OK, library_->GetLibAttr(&attr));
  EXPECT_TRUE(IsEqualGUID(kLibid, attr->guid));
  EXPECT_EQ(0x409u, attr->lcid);
  // The expected target follows the pointer size of the test program itself, so a 64-bit client
  // expects a 64-bit library.
  EXPECT_EQ(sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32, attr->syskind);
  EXPECT_EQ(3, attr->wMajorVerNum);
  EXPECT_EQ(0, attr->wMinorVerNum);
  // The loader adds LIBFLAG_FHASDISKIMAGE to a library read from a file.
  EXPECT_EQ(0, attr->wLibFlags & ~LIBFLAG_FHASDISKIMAGE);
  library_->ReleaseTLibAttr(attr);
  Bstr name, help, help_file;
  // Index -1 asks for the documentation of the library itself, not of one of its types.
  ASSERT_EQ(S_OK, library_->GetDocumentation(-1, name.out(), help.out(), nullptr, help_file.out()));
  EXPECT_EQ(L"Pallwick", TextOf(name));
  EXPECT_EQ(L"", TextOf(help));
  EXPECT_EQ(L"", TextOf(help_file));
}

TEST_F(TypeLibrary, TypeDescriptionsInOrder) {
  struct Expected {
    const wchar_t* name;
    TYPEKIND kind;
    GUID guid;
    WORD flags;
  };
  const Expected expected[] = {
      {L"_Tricks", TKIND_DISPATCH, kIidTricks, kDualFlags},
      {L"Tricks", TKIND_COCLASS, kClsidTricks, TYPEFLAG_FCANCREATE},
      {L"_ItemDesc", TKIND_DISPATCH, kIidItemDesc, kDualFlags},
      {L"ItemDesc", TKIND_COCLASS, kClsidItemDesc, TYPEFLAG_FCANCREATE},
      {L"__Tricks", TKIND_DISPATCH, kIidTricksEvents, TYPEFLAG_FHIDDEN | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FDISPATCHABLE},
  };
  // The five above and the collection, which has a test of its own. The order matters beyond this
  // test: the others fetch their types by these indexes.
  ASSERT_EQ(6u, library_->GetTypeInfoCount());
  for (UINT i = 0; i < 5; ++i) {
    SCOPED_TRACE(testing::Message() << "type " << i << " " << expected[i].name);
    ComPtr<ITypeInfo> info = Info(i);
    ASSERT_TRUE(info);
    EXPECT_EQ(expected[i].name, NameOf(info.Get()));
    TypeAttr attr(info.Get());
    ASSERT_TRUE(attr);
    EXPECT_EQ(expected[i].kind, attr->typekind);
    EXPECT_TRUE(IsEqualGUID(expected[i].guid, attr->guid));
    EXPECT_EQ(expected[i].flags, StoredFlags(info.Get(), attr->wTypeFlags));
    // The types carry version 1.0 of their own, apart from the library's 3.0.
    EXPECT_EQ(1, attr->wMajorVerNum);
    EXPECT_EQ(0, attr->wMinorVerNum);
  }
}

TEST_F(TypeLibrary, TricksFunctionsAtTheirPositions) {
  // The temporary from Info lives until the whole statement ends, so the bare pointer is valid
  // throughout the call.
  ComPtr<ITypeInfo> vtable = InterfaceOf(Info(0).Get());
  ExpectFunctions(vtable.Get(), TricksMembers(), 27);
  ExpectDerivedFromStdOleDispatch(vtable.Get());
  // Positions 2, 5 and 8 are not described, so CopyFile at 27 is the 34th slot.
  TypeAttr attr(vtable.Get());
  for (UINT i = 0; i < attr->cFuncs; ++i) {
    FuncDesc f(vtable.Get(), i);
    const int position = f->oVft / int(sizeof(void*)) - kDispatchSlots + 1;
    EXPECT_TRUE(position != 2 && position != 5 && position != 8) << "function " << i << " at position " << position;
    if (f->memid == 0x6003000F) {
      // Position 27 is zero-based slot 7 + 26 = 33, at byte 264 in 64-bit code and byte 132 in
      // 32-bit code.
      EXPECT_EQ(SHORT((kDispatchSlots + 26) * sizeof(void*)), f->oVft);
    }
  }
}

TEST_F(TypeLibrary, ItemDescFunctionsAtTheirPositions) {
  ComPtr<ITypeInfo> vtable = InterfaceOf(Info(2).Get());
  // With 12 as the last position, the vtable must be (7 + 12) * 8 = 152 bytes in 64-bit code.
  ExpectFunctions(vtable.Get(), ItemDescMembers(), 12);
  ExpectDerivedFromStdOleDispatch(vtable.Get());
}

// Wine lists the seven functions of IDispatch in a dispatch interface's own; besides them there is
// ErrorEvent and nothing else.
TEST_F(TypeLibrary, EventInterfaceHasErrorEventOnly) {
  ComPtr<ITypeInfo> events = Info(4);
  ASSERT_TRUE(events);
  TypeAttr attr(events.Get());
  EXPECT_EQ(0, attr->cVars);
  const std::wstring inherited[] = {L"QueryInterface", L"AddRef",      L"Release", L"GetTypeInfoCount",
                                    L"GetTypeInfo",    L"GetIDsOfNames", L"Invoke"};
  int own = 0;
  for (UINT i = 0; i < attr->cFuncs; ++i) {
    FuncDesc f(events.Get(), i);
    const std::wstring name = NameOf(events.Get(), f->memid);
    // Skipping by name lets the test pass with a loader that lists the inherited functions and
    // with one that leaves them out.
    if (std::find(std::begin(inherited), std::end(inherited), name) != std::end(inherited)) continue;
    ++own;
    EXPECT_EQ(L"ErrorEvent", name);
    EXPECT_EQ(kDispidErrorEvent, f->memid);
    EXPECT_EQ(INVOKE_FUNC, f->invkind);
    // A pure dispatch interface is reached through Invoke alone, so its function is FUNC_DISPATCH
    // and returns VOID, where the dual interfaces' functions are FUNC_PUREVIRTUAL and return
    // HRESULT.
    EXPECT_EQ(FUNC_DISPATCH, f->funckind);
    EXPECT_EQ(0, f->cParams);
    EXPECT_EQ(L"VOID", TypeText(events.Get(), f->elemdescFunc.tdesc));
  }
  // Without this count the loop would also pass on an interface with no function of its own, or
  // with ErrorEvent twice.
  EXPECT_EQ(1, own);
}

TEST_F(TypeLibrary, ClassesImplementTheirInterfaces) {
  struct Implemented {
    UINT type;
    std::vector<std::pair<const wchar_t*, int>> interfaces;  // name and IMPLTYPEFLAGS
  };
  // Types 1 and 3 are the two classes in the library's order. The interfaces are compared in order
  // too; FSOURCE marks __Tricks as one the class calls on its clients rather than implements.
  const Implemented classes[] = {
      {1, {{L"_Tricks", IMPLTYPEFLAG_FDEFAULT}, {L"__Tricks", IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}}},
      {3, {{L"_ItemDesc", IMPLTYPEFLAG_FDEFAULT}}},
  };
  for (const Implemented& c : classes) {
    ComPtr<ITypeInfo> coclass = Info(c.type);
    ASSERT_TRUE(coclass);
    SCOPED_TRACE(testing::Message() << NameOf(coclass.Get()));
    TypeAttr attr(coclass.Get());
    // Fatal, since the loop below indexes c.interfaces up to cImplTypes.
    ASSERT_EQ(c.interfaces.size(), attr->cImplTypes);
    for (UINT i = 0; i < attr->cImplTypes; ++i) {
      HREFTYPE reference = 0;
      ASSERT_EQ(S_OK, coclass->GetRefTypeOfImplType(i, &reference));
      ComPtr<ITypeInfo> implemented;
      ASSERT_EQ(S_OK, coclass->GetRefTypeInfo(reference, &implemented));
      EXPECT_EQ(c.interfaces[i].first, NameOf(implemented.Get()));
      INT flags = 0;
      ASSERT_EQ(S_OK, coclass->GetImplTypeFlags(i, &flags));
      EXPECT_EQ(c.interfaces[i].second, flags);
    }
  }
}

// Our own description of the platform's collection, after the five, under its interface identifier.
TEST_F(TypeLibrary, CollectionIsTheSixthDescription) {
  ComPtr<ITypeInfo> collection = Info(5);
  ASSERT_TRUE(collection);
  EXPECT_EQ(L"Collection", NameOf(collection.Get()));
  TypeAttr attr(collection.Get());
  EXPECT_TRUE(IsEqualGUID(kIidCollection, attr->guid));
  EXPECT_EQ(TKIND_DISPATCH, attr->typekind);
  EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
  ComPtr<ITypeInfo> vtable = InterfaceOf(collection.Get());
  ASSERT_TRUE(vtable);
  TypeAttr vattr(vtable.Get());
  // Looking up a position that has no function adds an entry of 0 and an empty text, so the
  // signature comparison fails without reading out of range. As DISPID_VALUE is itself 0, it is
  // the signature that tells a missing Item.
  std::map<int, std::pair<MEMBERID, std::wstring>> by_position;
  for (UINT i = 0; i < vattr->cFuncs; ++i) {
    FuncDesc f(vtable.Get(), i);
    std::wstring signature = NameOf(vtable.Get(), f->memid);
    // Joins name and parameters into one text, so a single comparison covers the name, the
    // parameters' number and order, and the direction and type of each.
    for (SHORT p = 0; p < f->cParams; ++p) signature += L" | " + ParameterText(vtable.Get(), f->lprgelemdescParam[p]);
    by_position[f->oVft / int(sizeof(void*)) - kDispatchSlots + 1] = {f->memid, signature};
  }
  // The layout the component and a client-made collection share.
  EXPECT_EQ(DISPID_VALUE, by_position[1].first);
  EXPECT_EQ(L"Item | in VARIANT* | retval VARIANT*", by_position[1].second);
  EXPECT_EQ(L"Add | in VARIANT* | in VARIANT* | in VARIANT* | in VARIANT*", by_position[2].second);
  EXPECT_EQ(L"Count | retval I4*", by_position[3].second);
  EXPECT_EQ(L"Remove | in VARIANT*", by_position[4].second);
  // DISPID_NEWENUM is the id by which automation clients ask for an enumerator, as For Each does.
  EXPECT_EQ(DISPID_NEWENUM, by_position[5].first);
  EXPECT_EQ(L"_NewEnum | retval UNKNOWN*", by_position[5].second);
}

TEST_F(TypeLibrary, RegisteredForThisFile) {
  Bstr path;
  // Looks the library up in the registry under the version and language that LibraryAttributes
  // expects, so the DLL under test must be registered before this runs. The paths are compared
  // without regard to case, as Windows treats file names.
  ASSERT_EQ(S_OK, QueryPathOfRegTypeLib(kLibid, 3, 0, 0x409, path.out()));
  EXPECT_EQ(0, _wcsicmp(DllPath().c_str(), path.get())) << "registered " << testing::PrintToString(TextOf(path));
}

}  // namespace
}  // namespace e2e

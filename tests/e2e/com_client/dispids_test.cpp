// Binding by name and by DISPID through IDispatch, as script hosts do.
#include <gtest/gtest.h>

#include <cwctype>
#include <string>

#include "com_support.h"
#include "published_table.h"
#include "temp_tree.h"

namespace e2e {
namespace {

constexpr LCID kUsEnglish = 0x409;

HRESULT IdOf(IDispatch* object, const std::wstring& name, DISPID* id) {
  // The interface takes non-const strings, though it only reads the names, hence the cast.
  LPOLESTR names[] = {const_cast<LPOLESTR>(name.c_str())};
  return object->GetIDsOfNames(IID_NULL, names, 1, kUsEnglish, id);
}

// Checks each name twice, as published and in lower case, against the same DISPID. The ASSERTs end
// only this helper, so the calling test goes on after a failure here.
void ExpectNamesResolve(IDispatch* object, const std::vector<PublishedMember>& members) {
  for (const PublishedMember& member : members) {
    SCOPED_TRACE(testing::Message() << member.name);
    DISPID id = 0;
    ASSERT_EQ(S_OK, IdOf(object, member.name, &id));
    EXPECT_EQ(member.dispid, id);
    std::wstring lower = member.name;
    for (wchar_t& c : lower) c = wchar_t(std::towlower(c));
    ASSERT_EQ(S_OK, IdOf(object, lower, &id)) << "names are not case-sensitive";
    EXPECT_EQ(member.dispid, id);
  }
}

TEST(Dispids, EveryTricksMemberByName) {
  ComPtr<ITricksLayout> tricks = NewTricks();
  ASSERT_TRUE(tricks);
  ExpectNamesResolve(tricks.Get(), TricksMembers());
}

TEST(Dispids, EveryItemDescMemberByName) {
  ComPtr<IItemDescLayout> item = NewItemDesc();
  ASSERT_TRUE(item);
  ExpectNamesResolve(item.Get(), ItemDescMembers());
}

TEST(Dispids, ParameterNamesResolveToTheirPositions) {
  ComPtr<ITricksLayout> tricks = NewTricks();
  ASSERT_TRUE(tricks);
  for (const PublishedMember& member : TricksMembers()) {
    if (member.parameter_names.empty()) continue;
    SCOPED_TRACE(testing::Message() << member.name);
    // The member's name has to come first and its parameters after it, as GetIDsOfNames looks the
    // later names up within that member.
    std::vector<LPOLESTR> names{const_cast<LPOLESTR>(member.name)};
    for (const wchar_t* parameter : member.parameter_names) names.push_back(const_cast<LPOLESTR>(parameter));
    // Filled with -99 so that a slot the call leaves unwritten can't pass for a position. For a
    // member with two parameters the expected result is its DISPID, then 0 and 1.
    std::vector<DISPID> ids(names.size(), -99);
    ASSERT_EQ(S_OK, tricks->GetIDsOfNames(IID_NULL, names.data(), UINT(names.size()), kUsEnglish, ids.data()));
    EXPECT_EQ(member.dispid, ids[0]);
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(DISPID(i - 1), ids[i]) << member.parameter_names[i - 1];
  }
}

TEST(Dispids, PrivateMembersAreNotReachable) {
  ComPtr<ITricksLayout> tricks = NewTricks();
  ASSERT_TRUE(tricks);
  for (const wchar_t* name : {L"SubDirList", L"TrimSlash", L"DirWalk", L"CleanSubDirList"}) {
    DISPID id = 0;
    EXPECT_EQ(DISP_E_UNKNOWNNAME, IdOf(tricks.Get(), name, &id)) << name;
  }
}

// The arguments belong to the call and are cleared after it, as a dispatch client's own copies.
HRESULT Invoke(IDispatch* object, DISPID id, WORD flags, std::vector<VARIANT> arguments, VARIANT* result,
               EXCEPINFO* exception = nullptr) {
  DISPPARAMS params{};
  DISPID named_put = DISPID_PROPERTYPUT;
  params.rgvarg = arguments.data();  // last argument first, as IDispatch takes them
  params.cArgs = UINT(arguments.size());
  // A property put has to mark its value as the named argument DISPID_PROPERTYPUT; Automation
  // refuses the call without it. The pointer refers to a local, which is valid for the length of
  // the call.
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    params.rgdispidNamedArgs = &named_put;
    params.cNamedArgs = 1;
  }
  EXCEPINFO ignored{};
  UINT bad_argument = 0;
  const HRESULT hr = object->Invoke(id, IID_NULL, kUsEnglish, flags, &params, result,
                                    exception ? exception : &ignored, &bad_argument);
  // Runs on failure too. It frees strings and releases objects, but for a by-reference argument it
  // only resets the reference and leaves the client's variable alone.
  for (VARIANT& argument : arguments) VariantClear(&argument);
  return hr;
}

// Allocates a new string that the receiver has to free; here Invoke does so when it clears its
// arguments.
VARIANT CopyOf(const std::wstring& text) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringLen(text.data(), UINT(text.size()));
  return v;
}

// Borrows the target without owning it, so the target has to outlive the call.
VARIANT ByRef(VARIANT* target) {
  VARIANT reference;
  reference.vt = VT_BYREF | VT_VARIANT;
  reference.pvarVal = target;
  return reference;
}

VARIANT Long(long number) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = number;
  return v;
}

TEST(Dispids, ClientBoundByDispidReachesTheMembers) {
  TempTree tree;
  tree.FillSample();
  ComPtr<ITricksLayout> tricks = NewTricks();
  ASSERT_TRUE(tricks);

  // A by-reference argument is the client's own variable: the path comes back normalised.
  Variant path(tree.root() + L"\\");
  Variant result;
  // The root goes in with a trailing backslash and comes back without it, written straight into
  // path. A method without a return value leaves the result VT_EMPTY.
  ASSERT_EQ(S_OK, Invoke(tricks.Get(), 0x60030007, DISPATCH_METHOD, {ByRef(path.get())}, result.out()));
  EXPECT_EQ(VT_EMPTY, result.type());
  EXPECT_EQ(tree.root(), TextOf(path));
  EXPECT_EQ(2, DirList(tricks.Get()).size());

  // A by-value argument is the dispatch layer's copy: the client's own variable keeps its text.
  Variant file(tree.Path(L"a.txt\\"));
  ASSERT_EQ(S_OK, Invoke(tricks.Get(), 0x6003000D, DISPATCH_METHOD, {CopyOf(TextOf(file))}, result.out()));
  EXPECT_EQ(VT_BOOL, result.type());
  EXPECT_EQ(VARIANT_TRUE, result.value().boolVal);
  EXPECT_EQ(tree.Path(L"a.txt\\"), TextOf(file));

  // The value travels as a 32-bit VT_I4 and is narrowed to the property's short, so reading it
  // back gives VT_I2 with 321.
  ASSERT_EQ(S_OK, Invoke(tricks.Get(), 0x40030007, DISPATCH_PROPERTYPUT, {Long(321)}, nullptr));
  ASSERT_EQ(S_OK, Invoke(tricks.Get(), 0x40030007, DISPATCH_PROPERTYGET, {}, result.out()));
  EXPECT_EQ(VT_I2, result.type());
  EXPECT_EQ(321, result.value().iVal);

  // Another object's DirList, assigned by reference.
  ComPtr<ITricksLayout> other = NewTricks();
  ComPtr<ICollectionLayout> list;
  ASSERT_EQ(S_OK, tricks->get_DirList(&list));
  VARIANT object;
  object.vt = VT_DISPATCH;
  object.pdispVal = list.Get();
  // Invoke clears its arguments and so releases one reference. This one makes up for it; without
  // it the list would lose the reference its ComPtr still counts on.
  list->AddRef();
  ASSERT_EQ(S_OK, Invoke(other.Get(), 0x40030000, DISPATCH_PROPERTYPUTREF, {object}, nullptr));
  ComPtr<ICollectionLayout> assigned;
  ASSERT_EQ(S_OK, other->get_DirList(&assigned));
  EXPECT_TRUE(SameObject(list.Get(), assigned.Get()));
}

TEST(Dispids, ErrorNumBeyondSixteenBitsIsRefusedBeforeTheObject) {
  ComPtr<ITricksLayout> tricks = NewTricks();
  ASSERT_TRUE(tricks);
  // A known value to find again: if 40000 were cut to sixteen bits, -25536 would be stored instead
  // of 7.
  ASSERT_EQ(S_OK, tricks->put_ErrorNum(7));
  // One value above 32767 and one below -32768, so both ends of the short range are tried. The
  // conversion fails before the setter runs.
  for (long value : {40000L, -40000L}) {
    HRESULT hr = Invoke(tricks.Get(), 0x40030007, DISPATCH_PROPERTYPUT, {Long(value)}, nullptr);
    EXPECT_TRUE(FAILED(hr)) << value;
    EXPECT_EQ(7, ErrorNum(tricks.Get())) << value;
  }
}

TEST(Dispids, NoDefaultMember) {
  ComPtr<ITricksLayout> tricks = NewTricks();
  ASSERT_TRUE(tricks);
  Variant result;
  // DISPID_VALUE is what a host uses when a script names the object alone. Asking for method and
  // property get together covers both ways a default member could be declared.
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND,
            Invoke(tricks.Get(), DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, result.out()));
  UINT count = 0;
  ASSERT_EQ(S_OK, tricks->GetTypeInfoCount(&count));
  // One means that the object offers type information to its clients.
  EXPECT_EQ(1u, count);
}

}  // namespace
}  // namespace e2e

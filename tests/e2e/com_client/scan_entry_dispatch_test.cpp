// A scan entry read late-bound: every property by Invoke answers what its vtable member gives, for a
// file and for a directory with totals, and the calls that are not plain reads answer as the type
// library's dispatcher does.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "library.h"
#include "scan_calls.h"
#include "support/temp_tree.h"

namespace e2e {
namespace {

using Tree = pallwick::win32::testing::TempTree;
using Read = std::function<Variant(IScanEntryLayout*)>;

// The overload taken fixes the VARIANT type from the getter's C++ type. The string is stored as a
// pointer without a copy, so the receiving variant takes it over.
void Store(VARIANT* out, BSTR value) { V_VT(out) = VT_BSTR, V_BSTR(out) = value; }
void Store(VARIANT* out, VARIANT_BOOL value) { V_VT(out) = VT_BOOL, V_BOOL(out) = value; }
// DATE is a typedef of double, so any getter writing a plain double would be labelled a date here
// too.
void Store(VARIANT* out, DATE value) { V_VT(out) = VT_DATE, V_DATE(out) = value; }
void Store(VARIANT* out, long value) { V_VT(out) = VT_I4, V_I4(out) = value; }

template <class Value>
Read ByVtable(HRESULT (STDMETHODCALLTYPE IScanEntryLayout::*get)(Value*)) {
  // Captures the member pointer, so one stored reader can be applied to different entries. The
  // typed value is wrapped in a variant to be comparable with what Invoke returns.
  return [get](IScanEntryLayout* entry) {
    Variant out;
    Value value{};
    EXPECT_EQ(S_OK, (entry->*get)(&value));
    Store(out.out(), value);
    return out;
  };
}

// Overload resolution prefers this non-template for getters that fill a VARIANT themselves. Their
// type is kept as the entry set it, which is how an Empty or a Double reaches the comparison.
Read ByVtable(HRESULT (STDMETHODCALLTYPE IScanEntryLayout::*get)(VARIANT*)) {
  return [get](IScanEntryLayout* entry) {
    Variant out;
    EXPECT_EQ(S_OK, (entry->*get)(out.out()));
    return out;
  };
}

// The type and the value, which a text form could blur (a Long and a Double of the same number).
void ExpectSame(const Variant& expected, const Variant& actual) {
  // Leaves only this function on a mismatch, before a union member of the wrong type is read; the
  // caller goes on with the next property.
  ASSERT_EQ(expected.type(), actual.type());
  const VARIANT& a = expected.value();
  const VARIANT& b = actual.value();
  switch (a.vt) {
    case VT_EMPTY: break;
    case VT_BSTR: EXPECT_EQ(TextOf(expected), TextOf(actual)); break;
    case VT_BOOL: EXPECT_EQ(a.boolVal, b.boolVal); break;
    case VT_I4: EXPECT_EQ(a.lVal, b.lVal); break;
    case VT_R8: EXPECT_EQ(a.dblVal, b.dblVal); break;
    case VT_DATE: EXPECT_EQ(a.date, b.date); break;
    // A type without a case fails instead of passing uncompared, so a property of a new type needs
    // a case here.
    default: ADD_FAILURE() << "type " << a.vt;
  }
}

// Pairs the name used for the late-bound lookup with the direct read that supplies the expected
// value.
struct Property {
  const wchar_t* name;
  Read read;
};

const std::vector<Property>& Properties() {
  // A property added to the entry interface is covered only once it is listed here.
  static const std::vector<Property> properties{
      {L"Path", ByVtable(&IScanEntryLayout::get_Path)},
      {L"Name", ByVtable(&IScanEntryLayout::get_Name)},
      {L"Parent", ByVtable(&IScanEntryLayout::get_Parent)},
      {L"IsDirectory", ByVtable(&IScanEntryLayout::get_IsDirectory)},
      {L"Size", ByVtable(&IScanEntryLayout::get_Size)},
      {L"Modified", ByVtable(&IScanEntryLayout::get_Modified)},
      {L"Attributes", ByVtable(&IScanEntryLayout::get_Attributes)},
      {L"Depth", ByVtable(&IScanEntryLayout::get_Depth)},
      {L"TotalFiles", ByVtable(&IScanEntryLayout::get_TotalFiles)},
      {L"TotalBytes", ByVtable(&IScanEntryLayout::get_TotalBytes)},
      {L"TotalDirectories", ByVtable(&IScanEntryLayout::get_TotalDirectories)},
  };
  return properties;
}

// GetIDsOfNames takes non-const strings, hence the cast. Asking by name also tests the lookup that
// late-bound callers depend on.
DISPID IdOf(IDispatch* entry, const wchar_t* name) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  EXPECT_EQ(S_OK, entry->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)) << name;
  return id;
}

// A tree of one directory "A" holding "a1.txt" (3 bytes) and "A1\deep.txt" (7 bytes), beside
// "a.txt" (10 bytes); sorted, with directory totals.
struct Sample {
  // Builds the tree, scans it and drains the enumeration into `all`. The scan, results and
  // enumerator are released when the constructor returns, so the tests read entries that have
  // outlived them.
  Sample() {
    tree.File(u"a.txt", "0123456789");
    tree.Dir(u"A");
    tree.File(u"A\\a1.txt", "012");
    tree.Dir(u"A\\A1");
    tree.File(u"A\\A1\\deep.txt", "0123456");
    auto scan = NewScan();
    scan->put_Sorted(Boolean(true).get());
    scan->put_Kind(Long(3).get());
    scan->put_DirectoryTotals(Boolean(true).get());
    auto entries = Enumeration(Find(scan.Get(), tree.Path()).Get());
    for (auto entry = Next(entries.Get()); entry; entry = Next(entries.Get())) all.push_back(entry);
  }
  // Compares the whole last path component, so "A" does not match "A1". The first match wins,
  // which is enough because names in this tree are unique. Callers check for the null returned
  // after a failure.
  ComPtr<IScanEntryLayout> Named(const std::wstring& name) const {
    for (const auto& entry : all) {
      Bstr text;
      entry->get_Name(text.out());
      if (TextOf(text) == name) return entry;
    }
    ADD_FAILURE() << "no entry " << name;
    return nullptr;
  }
  Tree tree;
  std::vector<ComPtr<IScanEntryLayout>> all;
};

TEST(ScanEntryDispatch, EveryPropertyReadLateBoundIsWhatItsVtableMemberGives) {
  Sample sample;
  // A file at the top, a directory with totals, and a file two levels down, so that values such as
  // depth and parent differ between the entries.
  for (const wchar_t* name : {L"a.txt", L"A", L"deep.txt"}) {
    SCOPED_TRACE(name);
    auto entry = sample.Named(name);
    ASSERT_TRUE(entry);
    for (const Property& property : Properties()) {
      SCOPED_TRACE(property.name);
      const DISPID id = IdOf(entry.Get(), property.name);
      // Read once through the vtable and then compared with both kinds of Invoke call.
      const Variant expected = property.read(entry.Get());
      // Script engines read a property with either kind of call.
      for (WORD flags : {WORD(DISPATCH_PROPERTYGET), WORD(DISPATCH_PROPERTYGET | DISPATCH_METHOD)}) {
        DISPPARAMS none{};
        Variant actual;
        EXPECT_EQ(S_OK, entry->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &none, actual.out(), nullptr,
                                      nullptr));
        ExpectSame(expected, actual);
      }
    }
  }
  // The directory's totals are there, the file's are Empty.
  Variant files;
  DISPPARAMS none{};
  auto directory = sample.Named(L"A");
  ASSERT_EQ(S_OK, directory->Invoke(IdOf(directory.Get(), L"TotalBytes"), IID_NULL, LOCALE_USER_DEFAULT,
                                    DISPATCH_PROPERTYGET, &none, files.out(), nullptr, nullptr));
  ASSERT_EQ(VT_R8, files.type());
  // 3 bytes in a1.txt plus 7 in A1\deep.txt, so the total includes nested directories. The 10
  // bytes of a.txt lie outside A and are not part of it.
  EXPECT_EQ(10.0, files.value().dblVal);
}

// Calls other than a plain read, with the answers of the type library's dispatcher.
TEST(ScanEntryDispatch, CallsThatAreNotPlainReadsAnswerAsTheDispatcherDoes) {
  Sample sample;
  auto entry = sample.Named(L"a.txt");
  ASSERT_TRUE(entry);
  const DISPID name = IdOf(entry.Get(), L"Name");
  Variant argument = Long(1);
  // COM names the new value of a property put with this reserved identifier, so the put case
  // passes one argument that is also named.
  DISPID put = DISPID_PROPERTYPUT;
  // `arguments` and `named` are the counts passed to Invoke, and `result` says whether a result
  // pointer is given.
  struct Case {
    const char* what;
    DISPID id;
    const IID* iid;
    WORD flags;
    UINT arguments, named;
    bool result;
    HRESULT answer;
  };
  const IID other = IID_IDispatch;
  // Each case departs from a plain read of Name. A put to this read-only property answers like an
  // unknown DISPID, and an argument is refused the same way whether named or not. Omitting the
  // result pointer is no error.
  for (const Case& c : {
           Case{"a property put", name, &IID_NULL, DISPATCH_PROPERTYPUT, 1, 1, false, HRESULT(0x80020003)},
           Case{"an argument given", name, &IID_NULL, DISPATCH_PROPERTYGET, 1, 0, true, HRESULT(0x80020011)},
           Case{"a named argument given", name, &IID_NULL, DISPATCH_PROPERTYGET, 1, 1, true, HRESULT(0x80020011)},
           Case{"an unknown DISPID", 99, &IID_NULL, DISPATCH_PROPERTYGET, 0, 0, true, HRESULT(0x80020003)},
           Case{"a missing result pointer", name, &IID_NULL, DISPATCH_PROPERTYGET, 0, 0, false, S_OK},
           Case{"an interface other than IID_NULL", name, &other, DISPATCH_PROPERTYGET, 0, 0, true,
                HRESULT(0x80020001)},
       }) {
    SCOPED_TRACE(c.what);
    // Pointers are null when their count is zero. The members are in DISPPARAMS order: arguments,
    // named identifiers, then the two counts.
    DISPPARAMS params{c.arguments ? argument.get() : nullptr, c.named ? &put : nullptr, c.arguments, c.named};
    Variant result;
    EXPECT_EQ(c.answer, entry->Invoke(c.id, *c.iid, LOCALE_USER_DEFAULT, c.flags, &params,
                                      c.result ? result.out() : nullptr, nullptr, nullptr));
    // Refused calls must leave the result untouched; in the S_OK case no pointer was passed, so it
    // is Empty as well.
    EXPECT_EQ(VT_EMPTY, result.type());
  }
}

}  // namespace
}  // namespace e2e

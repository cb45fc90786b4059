// Values no script would make, through IDispatch and through the vtable: objects that claim every
// interface, self-references, VARIANTs whose reference is NULL, typed references reached through a
// VARIANT reference, by-value arguments of every kind, and collections that lie about their contents.
// Each must leave the host running and every call must return.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "hostile_objects.h"
#include "sample_tree_test.h"

namespace e2e {
namespace {

constexpr HRESULT kOverflowError = HRESULT(0x800A0006);
constexpr DISPID kDirList = 0x40030000, kErrorNum = 0x40030007, kErrorDesc = 0x40030008;
constexpr DISPID kDirScanRecursive = 0x60030005, kDirScanSimple = 0x60030007, kRemoveFromDirList = 0x60030008,
                 kFileScanSimple = 0x60030009, kFileScanRecursive = 0x6003000A, kGetProperties = 0x6003000B,
                 kIsExists = 0x6003000D;

// Calls `object` through IDispatch with `arguments` in declaration order, exactly as given (no copies).
HRESULT Dispatch(IDispatch* object, DISPID id, WORD flags, std::vector<VARIANT> arguments, VARIANT* result = nullptr,
                 UINT* bad_argument = nullptr) {
  std::reverse(arguments.begin(), arguments.end());
  DISPID named = DISPID_PROPERTYPUT;
  const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  DISPPARAMS params{arguments.data(), put ? &named : nullptr, UINT(arguments.size()), put ? 1u : 0u};
  ExceptionInfo exception;
  UINT ignored = 0;
  return object->Invoke(id, IID_NULL, 0x409, flags, &params, result, exception.get(),
                        bad_argument ? bad_argument : &ignored);
}

VARIANT Reference(VARTYPE type, void* target) {
  VARIANT v;
  v.vt = VT_BYREF | type;
  v.byref = target;
  return v;
}

VARIANT Object(IDispatch* object) {
  VARIANT v;
  v.vt = VT_DISPATCH;
  v.pdispVal = object;  // not owned: the test holds the object
  return v;
}

class HostileValues : public TricksOnSampleTree {};

// Recognising our own collection by what an object answers to QueryInterface would take this one for
// ours; it is used as any client's object: through its IDispatch, whose failures are recorded or
// escape as the overflow of a number beyond ErrorNum.
TEST_F(HostileValues, AnObjectClaimingEveryInterfaceIsUsedOnlyThroughItsIDispatch) {
  struct Row {
    const char* name;
    std::function<HRESULT(ITricksLayout*, IDispatch*)> assign;
    std::function<HRESULT(ITricksLayout*)> use;
  };
  const std::wstring root = tree_.root();
  const Row rows[] = {
      {"DirList by vtable, CleanDirList",
       [](ITricksLayout* t, IDispatch* o) { return t->putref_DirList(reinterpret_cast<ICollectionLayout*>(o)); },
       [](ITricksLayout* t) { Variant r; return t->CleanDirList(r.out()); }},
      {"DirList by IDispatch, DirScanSimple",
       [](ITricksLayout* t, IDispatch* o) { return Dispatch(t, kDirList, DISPATCH_PROPERTYPUTREF, {Object(o)}); },
       [&](ITricksLayout* t) { Variant p(root), r; return t->DirScanSimple(p.get(), r.out()); }},
      {"FileList by vtable, FileScanSimple",
       [](ITricksLayout* t, IDispatch* o) { return t->putref_FileList(reinterpret_cast<ICollectionLayout*>(o)); },
       [&](ITricksLayout* t) { Variant p(root), f(L"*.*"), r; return t->FileScanSimple(p.get(), f.get(), r.out()); }},
      {"ThisItem by vtable, GetProperties",
       [](ITricksLayout* t, IDispatch* o) { return t->putref_ThisItem(reinterpret_cast<IItemDescLayout*>(o)); },
       [&](ITricksLayout* t) { Variant p(root), r; return t->GetProperties(p.get(), r.out()); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    tricks_ = NewTricks();
    ComPtr<ClaimsEveryInterface> liar;
    liar.Attach(new ClaimsEveryInterface());
    ASSERT_EQ(S_OK, row.assign(tricks_.Get(), liar.Get()));
    EXPECT_EQ(kOverflowError, row.use(tricks_.Get()));
    EXPECT_GT(liar->calls, 0);
    EXPECT_EQ(0, ErrorNum(tricks_.Get()));
  }
  // Reading the member back gives the client's object itself.
  ComPtr<ClaimsEveryInterface> liar;
  liar.Attach(new ClaimsEveryInterface());
  ASSERT_EQ(S_OK, tricks_->putref_DirList(reinterpret_cast<ICollectionLayout*>(static_cast<IDispatch*>(liar.Get()))));
  ComPtr<ICollectionLayout> back;
  ASSERT_EQ(S_OK, tricks_->get_DirList(&back));
  EXPECT_EQ(static_cast<void*>(static_cast<IDispatch*>(liar.Get())), static_cast<void*>(back.Get()));
}

// An object whose default value is itself, and a VARIANT reference to itself, have no text form: the
// unwrapping stops and the normalisation records a type mismatch, by vtable and by IDispatch. An
// object whose default value is a text still counts as that text.
TEST_F(HostileValues, SelfReferencesEndInATypeMismatch) {
  ComPtr<DefaultValueObject> itself, text;
  itself.Attach(new DefaultValueObject());
  text.Attach(new DefaultValueObject(tree_.root()));
  ComPtr<DefaultValueObject> number;
  number.Attach(new DefaultValueObject(L"7"));
  VARIANT self_reference;
  self_reference.vt = VT_BYREF | VT_VARIANT;
  self_reference.pvarVal = &self_reference;
  VARIANT object_by_reference = Object(itself.Get());
  struct Row {
    const char* name;
    VARIANT argument;
    short error_num;
    size_t entries;
  };
  const Row rows[] = {
      {"object whose default value is itself", Object(itself.Get()), 13, 0},
      {"reference to such an object", Reference(VT_VARIANT, &object_by_reference), 13, 0},
      {"VARIANT reference to itself", self_reference, 13, 0},
      {"object whose default value is the path", Object(text.Get()), 0, 2},
  };
  for (const Row& row : rows) {
    for (bool by_dispatch : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (by_dispatch ? ", IDispatch" : ", vtable"));
      tricks_ = NewTricks();
      ComPtr<EventSink> sink;
      sink.Attach(new EventSink(tricks_.Get()));
      Connection connection(tricks_.Get(), sink.Get());
      // The operation owns an in/out argument given through the vtable, and may replace it.
      Variant argument, again, result;
      ASSERT_EQ(S_OK, VariantCopy(argument.get(), const_cast<VARIANT*>(&row.argument)));
      ASSERT_EQ(S_OK, VariantCopy(again.get(), const_cast<VARIANT*>(&row.argument)));
      const HRESULT hr = by_dispatch
                             ? Dispatch(tricks_.Get(), kDirScanSimple, DISPATCH_METHOD, {row.argument}, result.out())
                             : tricks_->DirScanSimple(argument.get(), result.out());
      EXPECT_EQ(S_OK, hr);
      // The normalisation's failure comes first; what the listing of the root then records is not
      // this test's business.
      if (row.error_num) {
        ASSERT_FALSE(sink->seen.empty());
        EXPECT_EQ(row.error_num, sink->seen.front());
      } else {
        EXPECT_EQ(0, sink->events);
        EXPECT_EQ(row.entries, DirList(tricks_.Get()).size());
      }
      sink->seen.clear();
      Variant answer;
      EXPECT_EQ(S_OK, tricks_->GetProperties(again.get(), answer.out()));
      if (row.error_num) {
        ASSERT_FALSE(sink->seen.empty());
        EXPECT_EQ(row.error_num, sink->seen.front());
      } else {
        EXPECT_TRUE(sink->seen.empty());
      }
    }
  }
  // The dispatcher converts a property's value to the property's type itself.
  for (DISPID property : {kErrorNum, kErrorDesc}) {
    SCOPED_TRACE(property);
    EXPECT_EQ(DISP_E_TYPEMISMATCH, Dispatch(tricks_.Get(), property, DISPATCH_PROPERTYPUT, {Object(itself.Get())}));
    EXPECT_TRUE(FAILED(Dispatch(tricks_.Get(), property, DISPATCH_PROPERTYPUT, {self_reference})));
    EXPECT_EQ(S_OK, Dispatch(tricks_.Get(), property, DISPATCH_PROPERTYPUT, {Object(number.Get())}));
  }
  EXPECT_EQ(7, ErrorNum(tricks_.Get()));
  EXPECT_EQ(L"7", ErrorDesc(tricks_.Get()));
  EXPECT_EQ(&self_reference, self_reference.pvarVal);
  EXPECT_EQ(VT_DISPATCH, object_by_reference.vt);
}

// A reference whose pointer is NULL is refused before anything reads through it, by IDispatch for
// every member and by the vtable for the VARIANT arguments; so are name look-ups without names.
TEST_F(HostileValues, NullReferencesAndMissingNamesAreRefused) {
  for (VARTYPE type : {VARTYPE(VT_BSTR), VARTYPE(VT_DISPATCH), VARTYPE(VT_VARIANT)}) {
    SCOPED_TRACE(type);
    Variant result;
    VARIANT argument = Reference(type, nullptr);
    EXPECT_EQ(DISP_E_BADVARTYPE, tricks_->DirScanSimple(&argument, result.out()));
    VARIANT_BOOL exists = VARIANT_TRUE;
    EXPECT_EQ(DISP_E_BADVARTYPE, tricks_->IsExists(&argument, &exists));
    EXPECT_EQ(VARIANT_FALSE, exists);
    ComPtr<ICollectionLayout> list;
    ASSERT_EQ(S_OK, tricks_->get_DirList(&list));
    EXPECT_EQ(DISP_E_BADVARTYPE, list->Add(&argument, &argument, &argument, &argument));
    ComPtr<IItemDescLayout> item = NewItemDesc();
    EXPECT_EQ(DISP_E_BADVARTYPE, item->put_FullName(&argument));

    for (DISPID id : {kDirScanSimple, kIsExists, kRemoveFromDirList}) {
      UINT bad_argument = 99;
      EXPECT_EQ(DISP_E_BADVARTYPE,
                Dispatch(tricks_.Get(), id, DISPATCH_METHOD, {argument}, result.out(), &bad_argument));
      EXPECT_EQ(0u, bad_argument);
    }
    EXPECT_EQ(DISP_E_BADVARTYPE, Dispatch(tricks_.Get(), kErrorDesc, DISPATCH_PROPERTYPUT, {argument}));
    EXPECT_EQ(DISP_E_BADVARTYPE, Dispatch(tricks_.Get(), kFileScanSimple, DISPATCH_METHOD,
                                          {Reference(VT_VARIANT, result.get()), argument}, result.out()));
    EXPECT_EQ(0, ErrorNum(tricks_.Get()));
  }

  ComPtr<ICollectionLayout> list;
  ASSERT_EQ(S_OK, tricks_->get_DirList(&list));
  for (IDispatch* object : {static_cast<IDispatch*>(tricks_.Get()), static_cast<IDispatch*>(list.Get())}) {
    wchar_t name[] = L"Count";
    LPOLESTR names[] = {name}, no_name[] = {nullptr};
    DISPID id = 0;
    EXPECT_EQ(E_INVALIDARG, object->GetIDsOfNames(IID_NULL, nullptr, 1, 0x409, &id));
    EXPECT_EQ(E_INVALIDARG, object->GetIDsOfNames(IID_NULL, names, 0, 0x409, &id));
    EXPECT_EQ(E_INVALIDARG, object->GetIDsOfNames(IID_NULL, no_name, 1, 0x409, &id));
    EXPECT_EQ(E_INVALIDARG, object->GetIDsOfNames(IID_NULL, names, 1, 0x409, nullptr));
  }
}

// A typed reference reached through a VARIANT reference keeps its type and its target: text goes back
// only into a reference to text; a reference to an Integer is left as it was.
TEST_F(HostileValues, ATypedReferenceBehindAVariantReferenceKeepsItsType) {
  short number = 5;
  VARIANT to_number = Reference(VT_I2, &number);
  VARIANT outer = Reference(VT_VARIANT, &to_number);
  Variant result;
  EXPECT_EQ(S_OK, tricks_->DirScanSimple(&outer, result.out()));
  EXPECT_EQ(VT_BYREF | VT_I2, to_number.vt);
  EXPECT_EQ(&number, to_number.piVal);
  EXPECT_EQ(5, number);
  EXPECT_EQ(76, ErrorNum(tricks_.Get()));  // the directory "5" is not there

  ASSERT_EQ(S_OK, tricks_->put_ErrorNum(0));
  Bstr path(tree_.root() + L"\\");
  BSTR text = path.get();
  VARIANT to_text = Reference(VT_BSTR, &text);
  outer = Reference(VT_VARIANT, &to_text);
  EXPECT_EQ(S_OK, Dispatch(tricks_.Get(), kDirScanRecursive, DISPATCH_METHOD, {outer}, result.out()));
  EXPECT_EQ(VT_BYREF | VT_BSTR, to_text.vt);
  EXPECT_EQ(&text, to_text.pbstrVal);
  EXPECT_EQ(tree_.root(), std::wstring(text, SysStringLen(text)));
  if (text != path.get()) SysFreeString(text);
  else ADD_FAILURE() << "the text was not written back";
  EXPECT_EQ(0, ErrorNum(tricks_.Get()));
}

// A method may change only by-reference arguments. By-value ones of every kind are the operation's
// private copies: the call succeeds and the caller's DISPPARAMS hold exactly what they held.
TEST_F(HostileValues, ByValueArgumentsComeBackUnchanged) {
  ComPtr<DefaultValueObject> path_object, huge_object;
  path_object.Attach(new DefaultValueObject(tree_.root() + L"\\"));
  huge_object.Attach(new DefaultValueObject(std::wstring(8 * 1024 * 1024, L'x')));
  Bstr path(tree_.root() + L"\\");
  struct Row {
    const char* name;
    VARIANT argument;
  };
  VARIANT nan;
  nan.vt = VT_R8;
  nan.dblVal = std::numeric_limits<double>::quiet_NaN();
  VARIANT text;
  text.vt = VT_BSTR;
  text.bstrVal = path.get();  // owned by `path`
  const Row rows[] = {
      {"text with a trailing separator", text},
      {"object whose value is that text", Object(path_object.Get())},
      {"NaN", nan},
      {"object whose value is 8 MB of text", Object(huge_object.Get())},
  };
  const DISPID methods[] = {kDirScanRecursive, kDirScanSimple, kFileScanSimple, kFileScanRecursive, kGetProperties};
  for (const Row& row : rows) {
    for (DISPID method : methods) {
      SCOPED_TRACE(std::string(row.name) + ", member " + std::to_string(method));
      ComPtr<ITricksLayout> tricks = NewTricks();
      std::vector<VARIANT> arguments{row.argument};
      if (method == kFileScanSimple || method == kFileScanRecursive) arguments.push_back(row.argument);
      std::vector<VARIANT> given = arguments;
      std::reverse(arguments.begin(), arguments.end());
      DISPPARAMS params{arguments.data(), nullptr, UINT(arguments.size()), 0};
      Variant result;
      EXCEPINFO exception{};
      UINT bad_argument = 0;
      EXPECT_EQ(S_OK, tricks->Invoke(method, IID_NULL, 0x409, DISPATCH_METHOD, &params, result.out(), &exception,
                                     &bad_argument));
      std::reverse(arguments.begin(), arguments.end());
      for (size_t i = 0; i < given.size(); ++i) {
        EXPECT_EQ(given[i].vt, arguments[i].vt);
        if (given[i].vt == VT_BSTR) {
          EXPECT_EQ(given[i].bstrVal, arguments[i].bstrVal);
        } else if (given[i].vt == VT_DISPATCH) {
          EXPECT_EQ(given[i].pdispVal, arguments[i].pdispVal);
        } else {
          EXPECT_TRUE(std::isnan(arguments[i].dblVal));
        }
      }
      EXPECT_EQ(tree_.root() + L"\\", TextOf(path));
      if (method == kGetProperties && row.argument.vt != VT_R8 && row.argument.pdispVal != huge_object.Get()) {
        ComPtr<IItemDescLayout> item;
        ASSERT_EQ(S_OK, tricks->get_ThisItem(&item));
        Variant name;
        item->get_FullName(name.out());
        EXPECT_EQ(tree_.root(), TextOf(name));
      }
    }
  }
}

// Collections that lie: every emptying and filtering loop ends after a few calls, whatever the
// collection answers, and the failure is recorded (9: the collection's count and its positions
// disagree). A truthful collection is emptied and filtered in full without any failure.
TEST(LyingCollections, EveryLoopOverAClientCollectionEnds) {
  enum class Operation { kCleanDirList, kCleanFileList, kRemoveFromDirList };
  struct Row {
    const char* name;
    std::function<void(ScriptedCollection&)> lie;
    Operation operation;
    short error_num;
    short removed;       // RemoveFromDirList's answer
    size_t entries_left;
  };
  const Row rows[] = {
      {"truthful, CleanDirList", [](ScriptedCollection&) {}, Operation::kCleanDirList, 0, 0, 0},
      {"truthful, CleanFileList", [](ScriptedCollection&) {}, Operation::kCleanFileList, 0, 0, 0},
      {"truthful, RemoveFromDirList", [](ScriptedCollection&) {}, Operation::kRemoveFromDirList, 0, 2, 1},
      {"Count stays 1, CleanDirList", [](ScriptedCollection& c) { c.count_answer = 1; }, Operation::kCleanDirList, 9,
       0, 1},
      {"Count stays 1 and Remove keeps, CleanFileList",
       [](ScriptedCollection& c) { c.count_answer = 1, c.remove_keeps_entries = true; }, Operation::kCleanFileList,
       9, 0, 3},
      {"Count fails with 9, CleanDirList", [](ScriptedCollection& c) { c.count_failure = HRESULT(0x800A0009); },
       Operation::kCleanDirList, 9, 0, 2},
      {"Count fails with 9 and Remove keeps, CleanFileList",
       [](ScriptedCollection& c) { c.count_failure = HRESULT(0x800A0009), c.remove_keeps_entries = true; },
       Operation::kCleanFileList, 9, 0, 3},
      {"Item answers a missing argument and Remove keeps",
       [](ScriptedCollection& c) { c.item_answers_missing = true, c.remove_keeps_entries = true; },
       Operation::kRemoveFromDirList, 9, 3, 3},
      {"Item answers a missing argument", [](ScriptedCollection& c) { c.item_answers_missing = true; },
       Operation::kRemoveFromDirList, 13, 3, 0},
      {"Count answers 40000 for three entries", [](ScriptedCollection& c) { c.count_answer = 40000; },
       Operation::kRemoveFromDirList, 9, 2, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ComPtr<ITricksLayout> tricks = NewTricks();
    ASSERT_TRUE(tricks);
    ComPtr<ScriptedCollection> list;
    list.Attach(new ScriptedCollection());
    list->entries = {L"C:\\a\\x", L"C:\\b", L"C:\\a\\y"};
    row.lie(*list.Get());
    const bool dir_list = row.operation != Operation::kCleanFileList;
    ASSERT_EQ(S_OK, dir_list ? tricks->putref_DirList(list.Get()) : tricks->putref_FileList(list.Get()));
    Variant result;
    short removed = -1;
    Variant text(L"\\a\\");
    switch (row.operation) {
      case Operation::kCleanDirList: EXPECT_EQ(S_OK, tricks->CleanDirList(result.out())); break;
      case Operation::kCleanFileList: EXPECT_EQ(S_OK, tricks->CleanFileList(result.out())); break;
      case Operation::kRemoveFromDirList:
        EXPECT_EQ(S_OK, tricks->RemoveFromDirList(text.get(), &removed));
        EXPECT_EQ(row.removed, removed);
        break;
    }
    EXPECT_LT(list->calls.size(), 20u);
    EXPECT_EQ(row.error_num, ErrorNum(tricks.Get()));
    EXPECT_EQ(row.entries_left, list->entries.size());
  }
}

}  // namespace
}  // namespace e2e

// A collection the client made itself, assigned to DirList or FileList: the component uses it through
// its interface, and the HRESULT of a failing Add goes through the failure policy.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "client_objects.h"
#include "hostile_objects.h"
#include "temp_tree.h"

namespace e2e {
namespace {

constexpr HRESULT kOverflowError = HRESULT(0x800A0006);
constexpr HRESULT kDuplicateKeyError = HRESULT(0x800A01C9);

enum class Target { kDirList, kFileList };

struct CollectionCase {
  const char* name;
  Target target;
  HRESULT add_result;
  DISPID operation;
  HRESULT call_result;
  short error_num;  // after the call; 0 when nothing was recorded
  int events;
  int adds;
};

// Answers the call's HRESULT; a scan gets the tree's root, a file scan also the filter "*.*".
HRESULT CallByVtable(ITricksLayout* t, DISPID operation, const std::wstring& root) {
  Variant dir(root), filter(L"*.*"), result;
  switch (operation) {
    case 0x60030005: return t->DirScanRecursive(dir.get(), result.out());
    case 0x60030007: return t->DirScanSimple(dir.get(), result.out());
    case 0x60030009: return t->FileScanSimple(dir.get(), filter.get(), result.out());
    case 0x6003000A: return t->FileScanRecursive(dir.get(), filter.get(), result.out());
  }
  return E_UNEXPECTED;
}

class ClientCollections : public testing::Test {
 protected:
  void SetUp() override {
    tree_.FillSample();
    Fresh();
  }

  // A new object with a connected sink.
  void Fresh() {
    connection_.reset();
    tricks_ = NewTricks();
    ASSERT_TRUE(tricks_);
    sink_ = Adopt(new EventSink(tricks_.Get()));
    connection_ = std::make_unique<Connection>(tricks_.Get(), sink_.Get());
    ASSERT_EQ(S_OK, connection_->advise_result());
  }

  ComPtr<ClientCollection> Assign(Target target, HRESULT add_result) {
    ComPtr<ClientCollection> list = Adopt(new ClientCollection(add_result));
    EXPECT_EQ(S_OK, target == Target::kDirList ? tricks_->putref_DirList(list.Get())
                                                : tricks_->putref_FileList(list.Get()));
    return list;
  }

  TempTree tree_;
  ComPtr<ITricksLayout> tricks_;
  ComPtr<EventSink> sink_;
  std::unique_ptr<Connection> connection_;
};

TEST_F(ClientCollections, FailingAddGoesThroughTheFailurePolicy) {
  const CollectionCase cases[] = {
      // E_FAIL is -2147467259, beyond ErrorNum: a public operation's own Add fails toward the client.
      {"DirScanSimple, Add fails with E_FAIL", Target::kDirList, E_FAIL, 0x60030007, kOverflowError, 0, 0, 1},
      {"FileScanSimple, Add fails with E_FAIL", Target::kFileList, E_FAIL, 0x60030009, kOverflowError, 0, 0, 1},
      {"FileScanRecursive, Add fails with E_FAIL", Target::kFileList, E_FAIL, 0x6003000A, kOverflowError, 0, 0, 1},
      // Inside the walk the overflow escapes the private walker and the scan records it.
      {"DirScanRecursive, Add fails with E_FAIL", Target::kDirList, E_FAIL, 0x60030005, S_OK, 6, 1, 1},
      // 0x800Axxxx is an error number in its low 16 bits: recorded, and the listing goes on.
      {"DirScanSimple, Add fails with 0x800A01C9", Target::kDirList, kDuplicateKeyError, 0x60030007, S_OK, 457, 2, 2},
      {"FileScanSimple, Add fails with 0x800A01C9", Target::kFileList, kDuplicateKeyError, 0x60030009, S_OK, 457, 2,
       2},
  };
  for (const CollectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    ASSERT_EQ(S_OK, tricks_->put_ErrorNum(0));
    ComPtr<ClientCollection> list = Assign(c.target, c.add_result);
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(c.call_result, CallByVtable(tricks_.Get(), c.operation, tree_.root()));
    EXPECT_EQ(c.error_num, ErrorNum(tricks_.Get()));
    EXPECT_EQ(c.events, sink_->events);
    EXPECT_EQ(c.adds, list->adds);
    if (c.error_num == 6) {
      EXPECT_EQ(L"Overflow", ErrorDesc(tricks_.Get()));
      EXPECT_EQ(L"Pallwick", ErrorSrc(tricks_.Get()));
    }
    if (c.call_result == kOverflowError) {
      ComPtr<IErrorInfo> info;
      ASSERT_EQ(S_OK, GetErrorInfo(0, &info));
      ASSERT_TRUE(info);
      Bstr source, description;
      info->GetSource(source.out());
      info->GetDescription(description.out());
      EXPECT_EQ(L"Pallwick", TextOf(source));
      EXPECT_EQ(L"Overflow", TextOf(description));
    }
  }
}

// A script sees the escaped overflow as error 6 raised by the call.
TEST_F(ClientCollections, OverflowReachesADispatchClientAsError6) {
  ComPtr<ClientCollection> list = Assign(Target::kDirList, E_FAIL);
  Variant dir(tree_.root()), result;
  VARIANT argument;
  argument.vt = VT_BYREF | VT_VARIANT;
  argument.pvarVal = dir.get();
  DISPPARAMS params{&argument, nullptr, 1, 0};
  ExceptionInfo exception;
  UINT bad_argument = 0;
  ASSERT_EQ(DISP_E_EXCEPTION, tricks_->Invoke(0x60030007, IID_NULL, 0x409, DISPATCH_METHOD, &params, result.out(),
                                              exception.get(), &bad_argument));
  EXCEPINFO& info = *exception.get();
  if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
  const HRESULT reported = info.scode ? info.scode : HRESULT(0x800A0000 | info.wCode);
  EXPECT_EQ(kOverflowError, reported);
  EXPECT_STREQ(L"Pallwick", info.bstrSource);
  EXPECT_STREQ(L"Overflow", info.bstrDescription);
  EXPECT_EQ(0, ErrorNum(tricks_.Get()));
  EXPECT_EQ(0, sink_->events);
}

// Every call the component makes on a client's collection, with the VARIANT type of each argument:
// texts for the element and its key, an absent optional argument as VT_ERROR, and positions as the
// 16-bit integers the operations count in.
TEST_F(ClientCollections, ArgumentsHaveTheTypesTheOperationsName) {
  using Types = std::vector<VARTYPE>;
  constexpr DISPID kItem = 0, kAdd = 1, kCount = 2, kRemove = 3;
  struct Row {
    const char* name;
    Target target;
    std::function<void(ITricksLayout*, const std::wstring&)> call;
    DISPID dispid;
    Types types;
  };
  const auto scan = [](HRESULT (STDMETHODCALLTYPE ITricksLayout::*member)(VARIANT*, VARIANT*)) {
    return [member](ITricksLayout* t, const std::wstring& root) {
      Variant dir(root), result;
      EXPECT_EQ(S_OK, (t->*member)(dir.get(), result.out()));
    };
  };
  const auto file_scan = [](HRESULT (STDMETHODCALLTYPE ITricksLayout::*member)(VARIANT*, VARIANT*, VARIANT*)) {
    return [member](ITricksLayout* t, const std::wstring& root) {
      Variant dir(root), filter(L"*.txt"), result;
      EXPECT_EQ(S_OK, (t->*member)(dir.get(), filter.get(), result.out()));
    };
  };
  const auto clean = [](HRESULT (STDMETHODCALLTYPE ITricksLayout::*member)(VARIANT*)) {
    return [member](ITricksLayout* t, const std::wstring&) {
      Variant result;
      EXPECT_EQ(S_OK, (t->*member)(result.out()));
    };
  };
  const auto remove = [](ITricksLayout* t, const std::wstring&) {
    Variant text(L"a"), result;
    short removed = 0;
    EXPECT_EQ(S_OK, t->RemoveFromDirList(text.get(), &removed));
  };
  const Types keyed{VT_BSTR, VT_BSTR, VT_ERROR, VT_ERROR}, unkeyed{VT_BSTR, VT_ERROR, VT_ERROR, VT_ERROR};
  const Row rows[] = {
      {"DirScanSimple adds", Target::kDirList, scan(&ITricksLayout::DirScanSimple), kAdd, keyed},
      {"DirScanRecursive adds", Target::kDirList, scan(&ITricksLayout::DirScanRecursive), kAdd, keyed},
      {"FileScanSimple adds", Target::kFileList, file_scan(&ITricksLayout::FileScanSimple), kAdd, unkeyed},
      {"FileScanRecursive adds", Target::kFileList, file_scan(&ITricksLayout::FileScanRecursive), kAdd, unkeyed},
      {"CleanDirList counts", Target::kDirList, clean(&ITricksLayout::CleanDirList), kCount, {}},
      {"CleanDirList removes", Target::kDirList, clean(&ITricksLayout::CleanDirList), kRemove, {VT_I2}},
      {"CleanFileList counts", Target::kFileList, clean(&ITricksLayout::CleanFileList), kCount, {}},
      {"CleanFileList removes", Target::kFileList, clean(&ITricksLayout::CleanFileList), kRemove, {VT_I2}},
      {"RemoveFromDirList counts", Target::kDirList, remove, kCount, {}},
      {"RemoveFromDirList reads", Target::kDirList, remove, kItem, {VT_I2}},
      {"RemoveFromDirList removes", Target::kDirList, remove, kRemove, {VT_I2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fresh();
    ComPtr<ScriptedCollection> list;
    list.Attach(new ScriptedCollection());
    list->entries = {L"a1", L"b", L"a2"};
    ASSERT_EQ(S_OK, row.target == Target::kDirList ? tricks_->putref_DirList(list.Get())
                                                   : tricks_->putref_FileList(list.Get()));
    row.call(tricks_.Get(), tree_.root());
    EXPECT_GT(list->CallsOf(row.dispid), 0);
    for (const ScriptedCollection::Call& call : list->calls)
      if (call.dispid == row.dispid) {
        EXPECT_EQ(row.types, call.types);
      }
    EXPECT_EQ(0, sink_->events);
  }
}

}  // namespace
}  // namespace e2e

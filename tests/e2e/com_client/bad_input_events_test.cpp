// Hostile arguments counted by their ErrorEvents: one event per recorded failure, the number each sink
// sees, and a failure number that never comes from an earlier, unrelated call.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client_objects.h"
#include "temp_tree.h"

namespace e2e {
namespace {

Variant ArrayOfTwo() {
  Variant v;
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  v.get()->vt = VT_ARRAY | VT_VARIANT;
  v.get()->parray = array;
  return v;
}

Variant ObjectWithoutValue() {
  Variant v;
  ComPtr<IItemDescLayout> item = NewItemDesc();
  v.get()->vt = VT_DISPATCH;
  v.get()->pdispVal = item.Detach();
  return v;
}

struct BadInputCase {
  const char* name;
  std::function<void(ITricksLayout*, const TempTree&)> call;
  std::vector<short> seen;  // ErrorNum at each event
  short error_num;           // after the call
};

VARIANT_BOOL Boolean(HRESULT (STDMETHODCALLTYPE ITricksLayout::*member)(VARIANT*, VARIANT_BOOL*), ITricksLayout* t,
                     Variant argument) {
  VARIANT_BOOL answer = 1;
  EXPECT_EQ(S_OK, (t->*member)(argument.get(), &answer));
  return answer;
}

std::vector<BadInputCase> Cases() {
  return {
      // Normalisation, the base text and the listing of the empty pattern that follows.
      {"DirScanSimple of an array",
       [](ITricksLayout* t, const TempTree&) {
         Variant path = ArrayOfTwo(), result;
         EXPECT_EQ(S_OK, t->DirScanSimple(path.get(), result.out()));
       },
       {13, 13, 52}, 52},
      // The filter has no text form: the join fails and so does the listing of the empty pattern.
      {"FileScanSimple with an object as filter",
       [](ITricksLayout* t, const TempTree& tree) {
         Variant dir(tree.root()), filter = ObjectWithoutValue(), result;
         EXPECT_EQ(S_OK, t->FileScanSimple(dir.get(), filter.get(), result.out()));
       },
       {13, 52}, 52},
      // Null: normalisation, both attribute queries and the modification time; the sum then runs
      // over the current directory.
      {"GetProperties of Null",
       [](ITricksLayout* t, const TempTree&) {
         Variant name = NullVariant(), result;
         EXPECT_EQ(S_OK, t->GetProperties(name.get(), result.out()));
       },
       {94, 94, 94, 94, 94}, 94},
      // Every entry fails the text test: one failure each, and each is removed.
      {"RemoveFromDirList of an object",
       [](ITricksLayout* t, const TempTree& tree) {
         Variant path(tree.root()), result;
         EXPECT_EQ(S_OK, t->DirScanRecursive(path.get(), result.out()));
         Variant text = ObjectWithoutValue();
         short removed = 0;
         EXPECT_EQ(S_OK, t->RemoveFromDirList(text.get(), &removed));
         EXPECT_EQ(3, removed);
       },
       {13, 13, 13}, 13},
      {"IsExists of a text with a NUL",
       [](ITricksLayout* t, const TempTree& tree) {
         EXPECT_EQ(VARIANT_FALSE,
                   Boolean(&ITricksLayout::IsExists, t, Variant(tree.Path(L"a.txt") + std::wstring(1, L'\0') + L"x")));
       },
       {52}, 52},
      {"DeleteFromDisk of the empty text",
       [](ITricksLayout* t, const TempTree&) {
         EXPECT_EQ(VARIANT_FALSE, Boolean(&ITricksLayout::DeleteFromDisk, t, Variant(std::wstring())));
       },
       {52}, 52},
      {"CopyFile onto an array",
       [](ITricksLayout* t, const TempTree& tree) {
         Variant destination = ArrayOfTwo(), source(tree.Path(L"a.txt"));
         VARIANT_BOOL answer = 1;
         EXPECT_EQ(S_OK, t->CopyFile(destination.get(), source.get(), &answer));
         EXPECT_EQ(VARIANT_FALSE, answer);
       },
       {13}, 13},
      // The existence test's one event; the missing-source recording raises none.
      {"CopyFile from Null",
       [](ITricksLayout* t, const TempTree& tree) {
         Variant destination(tree.Path(L"copy.txt")), source = NullVariant();
         VARIANT_BOOL answer = 1;
         EXPECT_EQ(S_OK, t->CopyFile(destination.get(), source.get(), &answer));
         EXPECT_EQ(VARIANT_FALSE, answer);
       },
       {94}, -1},
  };
}

class BadInputEvents : public testing::Test {
 protected:
  void SetUp() override { tree_.FillSample(); }
  TempTree tree_;
};

TEST_F(BadInputEvents, OnePerRecordedFailure) {
  for (const BadInputCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    ComPtr<ITricksLayout> tricks = NewTricks();
    ASSERT_TRUE(tricks);
    ComPtr<EventSink> sink = Adopt(new EventSink(tricks.Get()));
    Connection connection(tricks.Get(), sink.Get());
    ASSERT_EQ(S_OK, connection.advise_result());
    c.call(tricks.Get(), tree_);
    EXPECT_EQ(c.seen, sink->seen);
    EXPECT_EQ(c.error_num, ErrorNum(tricks.Get()));
  }
}

// The platform refuses an empty path without giving a reason; the failure recorded is the component's
// own, whatever error the calling thread last saw.
TEST_F(BadInputEvents, AnEmptyPathsFailureIsNotAnEarlierCallsError) {
  const DWORD earlier_errors[] = {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SUCCESS};
  for (DWORD earlier : earlier_errors) {
    SCOPED_TRACE(earlier);
    ComPtr<ITricksLayout> tricks = NewTricks();
    ASSERT_TRUE(tricks);
    SetLastError(earlier);
    EXPECT_EQ(VARIANT_FALSE, Boolean(&ITricksLayout::IsExists, tricks.Get(), Variant(std::wstring())));
    EXPECT_EQ(52, ErrorNum(tricks.Get()));
    ASSERT_EQ(S_OK, tricks->put_ErrorNum(0));
    SetLastError(earlier);
    Variant name{std::wstring()}, result;
    EXPECT_EQ(S_OK, tricks->CreateNewDirectory(name.get(), result.out()));
    EXPECT_EQ(52, ErrorNum(tricks.Get()));
  }
}

}  // namespace
}  // namespace e2e

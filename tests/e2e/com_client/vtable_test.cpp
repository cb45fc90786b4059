// Every operation of _Tricks and _ItemDesc called through the vtable at its published position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com_support.h"
#include "sample_tree_test.h"

namespace e2e {
namespace {

using Paths = std::vector<std::wstring>;

// The size of a file, -1 when there is none.
long long SizeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // A path that is missing or cannot be queried ends here, so -1 also stands for a file that was
  // deleted.
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  // A directory gets -2, so it can be mistaken neither for a missing path nor for a file of some
  // length.
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -2;
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined. A
  // high part of 1 and a low part of 5 give 4294967301.
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool IsDirectory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it has to be ruled
  // out first or a missing path would pass as a directory.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

class Vtable : public TricksOnSampleTree {};

// Positions 1 to 6: get, the undescribed value assignment, and putref of DirList and FileList.
TEST_F(Vtable, CollectionPropertiesAtPositionsOneToSix) {
  // Pointers to the three accessors let one loop body put both lists through the same steps; the
  // name only labels a failure.
  struct Member {
    const char* name;
    HRESULT (STDMETHODCALLTYPE ITricksLayout::*get)(ICollectionLayout**);
    HRESULT (STDMETHODCALLTYPE ITricksLayout::*let)(ICollectionLayout*);
    HRESULT (STDMETHODCALLTYPE ITricksLayout::*putref)(ICollectionLayout*);
  };
  const Member members[] = {
      {"DirList", &ITricksLayout::get_DirList, &ITricksLayout::let_DirList, &ITricksLayout::putref_DirList},
      {"FileList", &ITricksLayout::get_FileList, &ITricksLayout::let_FileList, &ITricksLayout::putref_FileList},
  };
  // A second Tricks object supplies lists that tricks_ did not make, so their identity shows
  // whether an assignment took effect.
  ComPtr<ITricksLayout> other = NewTricks();
  for (const Member& m : members) {
    SCOPED_TRACE(m.name);
    ITricksLayout* t = tricks_.Get();
    ComPtr<ICollectionLayout> first, again, foreign, read;
    ASSERT_EQ(S_OK, (t->*m.get)(&first));
    ASSERT_TRUE(first);
    EXPECT_EQ(0, Count(first.Get()));
    // The getter must hand out the list the object holds, not a fresh one each time; the identity
    // checks further down mean nothing without this.
    ASSERT_EQ(S_OK, (t->*m.get)(&again));
    EXPECT_TRUE(SameObject(first.Get(), again.Get()));

    ASSERT_EQ(S_OK, (other.Get()->*m.get)(&foreign));
    // The plain assignment is refused, yet it still occupies a slot, and the positions after it
    // depend on that.
    EXPECT_EQ(E_NOTIMPL, (t->*m.let)(foreign.Get()));
    ASSERT_EQ(S_OK, (t->*m.get)(&read));
    EXPECT_TRUE(SameObject(first.Get(), read.Get())) << "the value assignment changes nothing";

    EXPECT_EQ(S_OK, (t->*m.putref)(foreign.Get()));
    // read still owns the list from the previous call, so that reference is released before the
    // getter stores the next pointer.
    ASSERT_EQ(S_OK, (t->*m.get)(read.ReleaseAndGetAddressOf()));
    EXPECT_TRUE(SameObject(foreign.Get(), read.Get()));

    EXPECT_EQ(S_OK, (t->*m.putref)(nullptr));
    ASSERT_EQ(S_OK, (t->*m.get)(read.ReleaseAndGetAddressOf()));
    ASSERT_TRUE(read);
    // foreign keeps its list alive up to this point, so a new list cannot reuse its address and
    // look like the same object.
    EXPECT_FALSE(SameObject(foreign.Get(), read.Get())) << "an empty reference gives a new list";
  }
}

TEST_F(Vtable, ThisItemAtPositionsSevenToNine) {
  ComPtr<IItemDescLayout> first, read;
  ASSERT_EQ(S_OK, tricks_->get_ThisItem(&first));
  ASSERT_TRUE(first);
  ComPtr<IItemDescLayout> mine = NewItemDesc();
  // Same pattern as the lists: the value assignment is refused and leaves the held item alone,
  // while putref swaps it.
  EXPECT_EQ(E_NOTIMPL, tricks_->let_ThisItem(mine.Get()));
  ASSERT_EQ(S_OK, tricks_->get_ThisItem(&read));
  EXPECT_TRUE(SameObject(first.Get(), read.Get()));
  EXPECT_EQ(S_OK, tricks_->putref_ThisItem(mine.Get()));
  ASSERT_EQ(S_OK, tricks_->get_ThisItem(read.ReleaseAndGetAddressOf()));
  EXPECT_TRUE(SameObject(mine.Get(), read.Get()));

  // The result is read through mine and not through tricks_, which shows that GetProperties writes
  // into the very object the client handed over.
  Variant name(tree_.Path(L"b.log")), result;
  ASSERT_EQ(S_OK, tricks_->GetProperties(name.get(), result.out()));
  Variant full_name;
  ASSERT_EQ(S_OK, mine->get_FullName(full_name.out()));
  EXPECT_EQ(tree_.Path(L"b.log"), TextOf(full_name)) << "the client's own ItemDesc is filled";
}

TEST_F(Vtable, ErrorPropertiesAtPositionsTenToFifteen) {
  // Starting at 1 makes a getter that writes nothing fail the comparison with 0.
  short number = 1;
  ASSERT_EQ(S_OK, tricks_->get_ErrorNum(&number));
  EXPECT_EQ(0, number);
  // -32768 is the lowest value a short can hold, so it has to survive the round trip with its
  // sign.
  EXPECT_EQ(S_OK, tricks_->put_ErrorNum(-32768));
  EXPECT_EQ(-32768, ErrorNum(tricks_.Get()));
  // The two texts differ, so a description and a source that changed places would be noticed.
  Bstr desc(L"described"), src(L"sourced");
  EXPECT_EQ(S_OK, tricks_->put_ErrorDesc(desc.get()));
  EXPECT_EQ(S_OK, tricks_->put_ErrorSrc(src.get()));
  EXPECT_EQ(L"described", ErrorDesc(tricks_.Get()));
  EXPECT_EQ(L"sourced", ErrorSrc(tricks_.Get()));
}

TEST_F(Vtable, DirectoryListOperationsAtPositionsSixteenToTwenty) {
  const std::wstring& root = tree_.root();
  // The path goes in with a trailing backslash and is expected back without it, because the call
  // writes the shortened text into the caller's variant.
  Variant path(root + L"\\"), result;
  ASSERT_EQ(S_OK, tricks_->DirScanRecursive(path.get(), result.out()));  // 18
  EXPECT_EQ(VT_EMPTY, result.type());
  EXPECT_EQ(root, TextOf(path));
  Paths listed = DirList(tricks_.Get());
  ASSERT_EQ(3u, listed.size());
  // Siblings may come in either order, but a directory comes directly before its own
  // subdirectories: A1 follows A in both accepted lists.
  const Paths a_first{root + L"\\A", root + L"\\A\\A1", root + L"\\B"};
  const Paths b_first{root + L"\\B", root + L"\\A", root + L"\\A\\A1"};
  EXPECT_TRUE(listed == a_first || listed == b_first) << testing::PrintToString(listed);

  // Of the three entries, root\A and root\A\A1 are taken out and root\B stays, hence a count of 2.
  // The count starts at -1 so that an unwritten result shows.
  Variant text(L"\\A");
  short removed = -1;
  ASSERT_EQ(S_OK, tricks_->RemoveFromDirList(text.get(), &removed));  // 20
  EXPECT_EQ(2, removed);
  EXPECT_EQ(L"\\A", TextOf(text));
  EXPECT_EQ(Paths{root + L"\\B"}, DirList(tricks_.Get()));

  // The list is emptied first, so what is read after the simple scan comes from that scan alone.
  ASSERT_EQ(S_OK, tricks_->CleanDirList(result.out()));  // 16
  EXPECT_EQ(VT_EMPTY, result.type());
  EXPECT_EQ(Paths{}, DirList(tricks_.Get()));

  // This time the trailing separator is a forward slash, which is dropped as well. Only the direct
  // children A and B are expected; A1 belongs to the recursive scan.
  Variant simple(root + L"/");
  ASSERT_EQ(S_OK, tricks_->DirScanSimple(simple.get(), result.out()));  // 19
  EXPECT_EQ(VT_EMPTY, result.type());
  EXPECT_EQ(root, TextOf(simple));
  listed = DirList(tricks_.Get());
  EXPECT_TRUE((listed == Paths{root + L"\\A", root + L"\\B"}) || (listed == Paths{root + L"\\B", root + L"\\A"}))
      << testing::PrintToString(listed);
  EXPECT_EQ(0, ErrorNum(tricks_.Get()));
}

TEST_F(Vtable, FileListOperationsAtPositionsSeventeenTwentyOneAndTwentyTwo) {
  const std::wstring& root = tree_.root();
  Variant dir(root + L"\\"), filter(L"*.txt"), result;
  ASSERT_EQ(S_OK, tricks_->FileScanSimple(dir.get(), filter.get(), result.out()));  // 21
  EXPECT_EQ(VT_EMPTY, result.type());
  EXPECT_EQ(root, TextOf(dir));
  EXPECT_EQ(L"*.txt", TextOf(filter));
  EXPECT_EQ(Paths{root + L"\\a.txt"}, FileList(tricks_.Get()));

  // dir was already shortened by the first scan, so a new variant is needed to pass a trailing
  // backslash again.
  Variant start(root + L"\\");
  ASSERT_EQ(S_OK, tricks_->FileScanRecursive(start.get(), filter.get(), result.out()));  // 22
  EXPECT_EQ(VT_EMPTY, result.type());
  EXPECT_EQ(root, TextOf(start));
  EXPECT_EQ(L"*.txt", TextOf(filter));
  // Scans add to the list without clearing it: the first a.txt is left from the simple scan, and
  // the recursive one contributes a.txt again, then a1.txt and deep.txt.
  EXPECT_EQ((Paths{root + L"\\a.txt", root + L"\\a.txt", root + L"\\A\\a1.txt", root + L"\\A\\A1\\deep.txt"}),
            FileList(tricks_.Get()));

  ASSERT_EQ(S_OK, tricks_->CleanFileList(result.out()));  // 17
  EXPECT_EQ(VT_EMPTY, result.type());
  EXPECT_EQ(Paths{}, FileList(tricks_.Get()));
  EXPECT_EQ(0, ErrorNum(tricks_.Get()));
}

TEST_F(Vtable, GetPropertiesAtPositionTwentyThree) {
  // One path and what GetProperties must report for it. size counts only when size_type is VT_I4,
  // and summed is null for a file.
  struct Case {
    std::wstring given, name;
    VARTYPE size_type;
    long size;               // for a file
    const wchar_t* summed;   // for a directory
    const wchar_t* attr;
  };
  // A file's size is a number, a directory's is text with a leading blank. The root's " 15"
  // includes the 10 bytes of a.txt; B holds nothing and gives " 0". The two directories are passed
  // with a trailing separator, and name is the form without it.
  const Case cases[] = {
      {tree_.Path(L"a.txt"), tree_.Path(L"a.txt"), VT_I4, 10, nullptr, L"Archive"},
      {tree_.root() + L"\\", tree_.root(), VT_BSTR, 0, L" 15", L"Directory or folder"},
      {tree_.Path(L"B/"), tree_.Path(L"B"), VT_BSTR, 0, L" 0", L"Directory or folder"},
  };
  // The item is fetched once and read after every call, so each GetProperties has to refill the
  // same object.
  ComPtr<IItemDescLayout> item;
  ASSERT_EQ(S_OK, tricks_->get_ThisItem(&item));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.given));
    Variant name(c.given), result, full_name, size, attr, modified;
    ASSERT_EQ(S_OK, tricks_->GetProperties(name.get(), result.out()));
    EXPECT_EQ(VT_EMPTY, result.type());
    EXPECT_EQ(c.name, TextOf(name));
    ASSERT_EQ(S_OK, item->get_FullName(full_name.out()));
    ASSERT_EQ(S_OK, item->get_ItemSize(size.out()));
    ASSERT_EQ(S_OK, item->get_Attr(attr.out()));
    ASSERT_EQ(S_OK, item->get_LastModified(modified.out()));
    EXPECT_EQ(c.name, TextOf(full_name));
    // This has to stop the test on a mismatch, because the type decides which member of the
    // variant may be read next.
    ASSERT_EQ(c.size_type, size.type());
    if (c.size_type == VT_I4) {
      EXPECT_EQ(c.size, size.value().lVal);
    }
    if (c.summed) {
      EXPECT_EQ(c.summed, TextOf(size));
    }
    EXPECT_EQ(c.attr, TextOf(attr));
    EXPECT_EQ(VT_DATE, modified.type());
  }
  EXPECT_EQ(0, ErrorNum(tricks_.Get()));
}

TEST_F(Vtable, FileOperationsAtPositionsTwentyFourToTwentySeven) {
  Variant made(tree_.Path(L"made")), result;
  ASSERT_EQ(S_OK, tricks_->CreateNewDirectory(made.get(), result.out()));  // 24
  EXPECT_EQ(VT_EMPTY, result.type());
  EXPECT_TRUE(IsDirectory(tree_.Path(L"made")));

  // 1 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so an answer that is never written fails
  // either comparison.
  VARIANT_BOOL answer = 1;
  // A trailing backslash is dropped even from the path of a file, and the file is still found.
  Variant existing(tree_.Path(L"a.txt\\"));
  ASSERT_EQ(S_OK, tricks_->IsExists(existing.get(), &answer));  // 25
  EXPECT_EQ(VARIANT_TRUE, answer);
  EXPECT_EQ(tree_.Path(L"a.txt"), TextOf(existing));
  // A missing path is no failed call: the HRESULT stays S_OK, the answer is false and the reason,
  // 53, is left in ErrorNum.
  Variant missing(tree_.Path(L"nope"));
  ASSERT_EQ(S_OK, tricks_->IsExists(missing.get(), &answer));
  EXPECT_EQ(VARIANT_FALSE, answer);
  EXPECT_EQ(53, ErrorNum(tricks_.Get()));

  // The name part is a wildcard, so the deletion has to expand it to reach b.log.
  Variant pattern(tree_.Path(L"*.log"));
  ASSERT_EQ(S_OK, tricks_->DeleteFromDisk(pattern.get(), &answer));  // 26
  EXPECT_EQ(VARIANT_TRUE, answer);
  EXPECT_EQ(-1, SizeOf(tree_.Path(L"b.log")));

  Variant destination(tree_.Path(L"copy.txt")), source(tree_.Path(L"a.txt"));
  ASSERT_EQ(S_OK, tricks_->CopyFile(destination.get(), source.get(), &answer));  // 27
  EXPECT_EQ(VARIANT_TRUE, answer);
  EXPECT_EQ(10, SizeOf(tree_.Path(L"copy.txt"))) << "the first argument is the destination";
  // The source must still be there at its full length, so the operation is a copy and not a move.
  EXPECT_EQ(10, SizeOf(tree_.Path(L"a.txt")));
}

TEST(ItemDescVtable, EachMemberHoldsWhatWasPut) {
  ComPtr<IItemDescLayout> item = NewItemDesc();
  ASSERT_TRUE(item);
  Variant value;
  // A new item holds empty values until something is put.
  ASSERT_EQ(S_OK, item->get_ItemSize(value.out()));
  EXPECT_EQ(VT_EMPTY, value.type());

  Variant name(L"x");
  EXPECT_EQ(S_OK, item->put_FullName(name.get()));
  // The number goes in as a VT_I2 and must come back as one, not widened to VT_I4.
  Variant number = ShortVariant(42);
  EXPECT_EQ(S_OK, item->put_ItemSize(number.get()));
  Variant attr(L"Normal");
  EXPECT_EQ(S_OK, item->put_Attr(attr.get()));
  ComPtr<IItemDescLayout> other = NewItemDesc();
  Variant object;
  object.get()->vt = VT_DISPATCH;
  object.get()->pdispVal = other.Get();
  // The variant counts as an owner of the pointer it carries, so it needs a reference of its own
  // beside the one other holds.
  other->AddRef();
  EXPECT_EQ(S_OK, item->putref_LastModified(object.get()));

  // Reading starts only after all four members are set, so a put that landed in a neighbouring
  // member would show up here.
  ASSERT_EQ(S_OK, item->get_FullName(value.out()));
  EXPECT_EQ(L"x", TextOf(value));
  ASSERT_EQ(S_OK, item->get_ItemSize(value.out()));
  EXPECT_EQ(VT_I2, value.type());
  EXPECT_EQ(42, value.value().iVal);
  ASSERT_EQ(S_OK, item->get_Attr(value.out()));
  EXPECT_EQ(L"Normal", TextOf(value));
  ASSERT_EQ(S_OK, item->get_LastModified(value.out()));
  ASSERT_EQ(VT_DISPATCH, value.type());
  EXPECT_TRUE(SameObject(other.Get(), value.value().pdispVal));
}

}  // namespace
}  // namespace e2e

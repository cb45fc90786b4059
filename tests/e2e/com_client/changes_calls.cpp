/*
 * Turns COM calls on the Scan and its results into plain C++ values for the suites. A test usually
 * takes a scan from NewChangesScan, stores a snapshot with WriteSnapshot, alters the tree, calls
 * Changes, and reads the outcome with All, Count, Flag or Listed. An unexpected HRESULT is
 * recorded with EXPECT instead of thrown, so the test goes on with whatever the output variable
 * was preset to.
 */
#include "changes_calls.h"

namespace e2e {

using pallwick::Text;

// Copies one code unit at a time, which keeps surrogate pairs whole because wchar_t is 16 bits on
// Windows.
std::wstring Wide(const Text& text) { return std::wstring(text.begin(), text.end()); }

double WriteSnapshot(IScanLayout* scan, const Text& root, const Text& path) {
  Variant from(root), to(path);
  // A row count is not negative, so -1 shows that the call wrote nothing.
  double rows = -1;
  EXPECT_EQ(S_OK, scan->WriteSnapshot(from.get(), to.get(), &rows));
  return rows;
}

ComPtr<IChangeResultsLayout> Changes(IScanLayout* scan, const Text& path, std::optional<bool> replace) {
  Variant snapshot(path);
  Variant flag = replace ? Boolean(*replace) : Variant();
  // Automation marks an omitted optional argument with this error code, so the callee applies its
  // own default, which passing False would not exercise.
  if (!replace) {
    V_VT(flag.get()) = VT_ERROR;
    V_ERROR(flag.get()) = DISP_E_PARAMNOTFOUND;
  }
  ComPtr<IDispatch> results;
  EXPECT_EQ(S_OK, scan->Changes(snapshot.get(), flag.get(), &results));
  return results ? As<IChangeResultsLayout>(results.Get(), kIidChangeResults) : nullptr;
}

std::vector<Told> All(IChangeResultsLayout* results) {
  ComPtr<IUnknown> unknown;
  EXPECT_EQ(S_OK, results->NewEnum(&unknown));
  auto changes = As<IEnumVARIANT>(unknown.Get(), IID_IEnumVARIANT);
  std::vector<Told> all;
  for (;;) {
    Variant element;
    ULONG fetched = 0;
    // S_FALSE is the normal end of an enumeration; a failure stops the loop too and shows as a
    // shorter list.
    if (changes->Next(1, element.out(), &fetched) != S_OK || fetched != 1) break;
    auto change = As<IChangeLayout>(element.value().pdispVal, kIidChange);
    Told told;
    Bstr kind, path, old_path;
    VARIANT_BOOL directory = VARIANT_FALSE;
    EXPECT_EQ(S_OK, change->get_Kind(kind.out()));
    EXPECT_EQ(S_OK, change->get_Path(path.out()));
    EXPECT_EQ(S_OK, change->get_OldPath(old_path.out()));
    EXPECT_EQ(S_OK, change->get_IsDirectory(&directory));
    EXPECT_EQ(S_OK, change->get_Size(&told.size));
    EXPECT_EQ(S_OK, change->get_OldSize(&told.old_size));
    EXPECT_EQ(S_OK, change->get_Modified(&told.modified));
    EXPECT_EQ(S_OK, change->get_OldModified(&told.old_modified));
    told.kind = TextOf(kind);
    told.path = TextOf(path);
    told.old_path = TextOf(old_path);
    told.is_directory = directory == VARIANT_TRUE;
    all.push_back(std::move(told));
  }
  return all;
}

double Count(HRESULT (STDMETHODCALLTYPE IChangeResultsLayout::*get)(double*), IChangeResultsLayout* results) {
  double value = -1;
  EXPECT_EQ(S_OK, (results->*get)(&value));
  return value;
}

bool Flag(HRESULT (STDMETHODCALLTYPE IChangeResultsLayout::*get)(VARIANT_BOOL*), IChangeResultsLayout* results) {
  // 7 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a getter that writes nothing reads as
  // false.
  VARIANT_BOOL value = 7;
  EXPECT_EQ(S_OK, (results->*get)(&value));
  return value == VARIANT_TRUE;
}

short ErrorNum(IScanLayout* scan) {
  short number = -1;
  EXPECT_EQ(S_OK, scan->get_ErrorNum(&number));
  return number;
}

void SetTimeBack(const Text& path) {
  HANDLE file = CreateFileW(Wide(path).c_str(), FILE_WRITE_ATTRIBUTES | FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  FILETIME written;
  ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &written));
  // Joining the halves lets the subtraction borrow from the high one. A FILETIME counts 100 ns
  // units, so a day is 86,400 x 10,000,000 = 864,000,000,000.
  ULARGE_INTEGER ticks{{written.dwLowDateTime, written.dwHighDateTime}};
  ticks.QuadPart -= 864000000000ull;
  written = {ticks.LowPart, ticks.HighPart};
  EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
  CloseHandle(file);
}

ComPtr<IScanLayout> NewChangesScan() {
  auto scan = NewScan();
  EXPECT_EQ(S_OK, scan->put_Kind(Long(3).get()));
  return scan;
}

Text Numbered(int i) {
  const std::string digits = "f" + std::to_string(i);
  return Text(digits.begin(), digits.end());
}

void FillHundredDirectories(const pallwick::win32::testing::TempTree& tree) {
  tree.Dir(u"in");
  for (int i = 0; i < 100; ++i) {
    tree.Dir(u"in\\" + Numbered(i));
    for (int j = 0; j < 10; ++j) tree.File(u"in\\" + Numbered(i) + u"\\" + Numbered(j), "x");
  }
  tree.Dir(u"in\\held");
}

// Share mode 0 keeps others from opening the directory, and CreateFileW opens directories only
// with the backup flag.
ProgressMadeDue::ProgressMadeDue(const pallwick::win32::testing::TempTree& tree, ScanSink& sink)
    : sink_(sink),
      held_(CreateFileW(pallwick::win32::testing::Native(tree.Path(u"in\\held")).c_str(), GENERIC_READ, 0, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)) {
  EXPECT_TRUE(held_) << "in\\held could not be held";
  sink_.on_failure = [this] {
    // Later failures return at once, since the handle is already gone.
    if (!held_) return;
    Sleep(50);
    held_.reset();
  };
}

// The handler captures this object, so it must not outlive it.
ProgressMadeDue::~ProgressMadeDue() { sink_.on_failure = nullptr; }

std::wstring Listed(IChangeResultsLayout* results) {
  std::wstring listed;
  for (const Told& told : All(results)) listed += told.kind + L" " + told.path + L"; ";
  return listed;
}

}  // namespace e2e

// The Scan object by its operation tables and through its connection point: settings, the
// enumeration, sizes on both sides of the Long range, Progress and Failure with Cancel in a handler,
// and the CSV export's content and its replacing of the destination.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "failing_allocations.h"
#include "library.h"
#include "scan_calls.h"
#include "support/temp_tree.h"

namespace e2e {
namespace {

using pallwick::Text;
using Tree = pallwick::win32::testing::TempTree;

std::wstring Wide(const Text& text) { return std::wstring(text.begin(), text.end()); }

bool Flag(HRESULT (STDMETHODCALLTYPE IScanResultsLayout::*get)(VARIANT_BOOL*), IScanResultsLayout* results) {
  VARIANT_BOOL value = 7;
  EXPECT_EQ(S_OK, (results->*get)(&value));
  return value == VARIANT_TRUE;
}

double Count(HRESULT (STDMETHODCALLTYPE IScanResultsLayout::*get)(double*), IScanResultsLayout* results) {
  double value = -1;
  EXPECT_EQ(S_OK, (results->*get)(&value));
  return value;
}

void FillSample(const Tree& tree) {
  tree.File(u"a.txt", "0123456789");
  tree.File(u"b.log", "01234");
  tree.Dir(u"A");
  tree.File(u"A\\a1.txt", "012");
  tree.Dir(u"A\\A1");
  tree.File(u"A\\A1\\deep.txt", "0123456");
  tree.Dir(u"B");
}

std::wstring ErrorInfoDescription() {
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, &info) != S_OK || !info) return L"<none>";
  Bstr text;
  info->GetDescription(text.out());
  return TextOf(text);
}

TEST(ScanTable, SettingsReadBackAndARefusedOneKeepsItsValue) {
  auto scan = NewScan();
  ASSERT_TRUE(scan);
  EXPECT_EQ(S_OK, scan->put_Kind(Long(3).get()));
  long kind = 0;
  EXPECT_EQ(S_OK, scan->get_Kind(&kind));
  EXPECT_EQ(3, kind);
  // A setting's failure is the call's, with the platform's number of it and a description.
  EXPECT_EQ(HRESULT(0x800A0005), scan->put_Kind(Long(4).get()));
  EXPECT_EQ(0u, ErrorInfoDescription().find(L"Kind: ")) << ErrorInfoDescription();
  EXPECT_EQ(S_OK, scan->get_Kind(&kind));
  EXPECT_EQ(3, kind);
  Variant text(std::wstring(L"x"));
  EXPECT_EQ(HRESULT(0x800A000D), scan->put_MaxDepth(text.get()));
  // A reference to the client's variable is followed to its value.
  Variant two = Long(2);
  Variant reference;
  V_VT(reference.get()) = VT_BYREF | VT_VARIANT;
  V_VARIANTREF(reference.get()) = two.get();
  EXPECT_EQ(S_OK, scan->put_MaxDepth(reference.get()));
  long depth = 0;
  EXPECT_EQ(S_OK, scan->get_MaxDepth(&depth));
  EXPECT_EQ(2, depth);
  EXPECT_EQ(E_POINTER, scan->put_MaxDepth(nullptr));
}

TEST(ScanTable, EnumerationHandsOutEntriesInOrderAndCountsWhatItFound) {
  Tree tree;
  FillSample(tree);
  auto scan = NewScan();
  scan->put_Sorted(Boolean(true).get());
  scan->put_Kind(Long(3).get());
  auto results = Find(scan.Get(), tree.Path());
  ASSERT_TRUE(results);
  auto entries = Enumeration(results.Get());
  VARIANT elements[10];
  ULONG fetched = 0;
  ASSERT_EQ(S_FALSE, entries->Next(10, elements, &fetched));
  ASSERT_EQ(7u, fetched);
  std::vector<std::wstring> names;
  for (ULONG i = 0; i < fetched; ++i) {
    auto entry = As<IScanEntryLayout>(elements[i].pdispVal, kIidScanEntry);
    Bstr name;
    entry->get_Name(name.out());
    names.push_back(TextOf(name));
    VariantClear(&elements[i]);
  }
  EXPECT_EQ((std::vector<std::wstring>{L"A", L"A1", L"deep.txt", L"a1.txt", L"a.txt", L"B", L"b.log"}), names);
  EXPECT_EQ(4, Count(&IScanResultsLayout::get_FilesFound, results.Get()));
  EXPECT_EQ(25, Count(&IScanResultsLayout::get_BytesFound, results.Get()));
  EXPECT_EQ(3, Count(&IScanResultsLayout::get_DirectoriesFound, results.Get()));
  EXPECT_TRUE(Flag(&IScanResultsLayout::get_Finished, results.Get()));
  // Reset walks again from the start; a clone starts where its original stands.
  ASSERT_EQ(S_OK, entries->Reset());
  ASSERT_EQ(S_OK, entries->Skip(2));
  ComPtr<IEnumVARIANT> clone;
  ASSERT_EQ(S_OK, entries->Clone(&clone));
  EXPECT_EQ(Wide(tree.Path(u"A\\A1\\deep.txt")), PathOf(Next(entries.Get()).Get()));
  EXPECT_EQ(Wide(tree.Path(u"A\\A1\\deep.txt")), PathOf(Next(clone.Get()).Get()));
}

// A Next of several entries that runs out of memory after handing out some hands out none: the caller
// owns exactly what *fetched says, nothing when the call fails. Memory runs out from the Failure
// handler on, raised as the walk enters B; B's own entry, which directory totals report after its
// contents, is then the first thing made, and its object cannot be.
TEST(ScanTable, ANextThatFailsPartWayHandsOutNothing) {
  Tree tree;
  FillSample(tree);
  auto scan = NewScan();
  FailingAllocations failing(GetModuleHandleW(DllPath().c_str()));
  ASSERT_TRUE(failing.patched()) << "the library imports no malloc";
  {
    // A first throw inside the library makes its runtime's exception state for this thread while
    // memory lasts: a failure that escapes (E_FAIL does not fit ErrorNum) is one.
    auto tricks = NewTricks();
    ComPtr<ClientCollection> list;
    list.Attach(new ClientCollection(E_FAIL));
    Variant root(tree.Path()), result;
    ASSERT_EQ(S_OK, tricks->putref_DirList(list.Get()));
    ASSERT_EQ(HRESULT(0x800A0006), tricks->DirScanSimple(root.get(), result.out()));
  }
  scan->put_Sorted(Boolean(true).get());
  scan->put_Kind(Long(2).get());
  scan->put_DirectoryTotals(Boolean(true).get());
  auto sink = Adopt(new ScanSink);
  Connection connection(scan.Get(), sink.Get(), kIidScanEvents);
  ASSERT_EQ(S_OK, connection.advise_result());
  sink->on_failure = [] { FailingAllocations::Arm(); };
  auto results = Find(scan.Get(), tree.Path());
  auto entries = Enumeration(results.Get());
  ASSERT_EQ(Wide(tree.Path(u"A\\A1")), PathOf(Next(entries.Get()).Get()));
  // B is listed with the root; gone before the walk comes to it, it cannot be read.
  ASSERT_TRUE(RemoveDirectoryW(Wide(tree.Path(u"B")).c_str()));
  VARIANT elements[4];
  for (VARIANT& element : elements) VariantInit(&element);
  ULONG fetched = 99;
  const HRESULT hr = entries->Next(4, elements, &fetched);
  FailingAllocations::Disarm();
  ASSERT_EQ(1u, sink->failures.size()) << "the failure that runs out of memory";
  EXPECT_GT(FailingAllocations::Failed(), 0);
  EXPECT_EQ(E_OUTOFMEMORY, hr);
  EXPECT_EQ(0u, fetched);
  for (VARIANT& element : elements) {
    EXPECT_EQ(VT_EMPTY, element.vt) << "an element handed out with the failure";
    if (element.vt == VT_DISPATCH || element.vt == VT_UNKNOWN) VariantClear(&element);
  }
}

// A file's Size is a Long while it fits, a Double above, as ItemSize gives it.
TEST(ScanTable, SizeIsALongUpTo2147483647AndADoubleAbove) {
  struct Case {
    std::int64_t length;
    VARTYPE type;
  };
  for (const Case& c : {Case{0, VT_I4}, Case{2147483647, VT_I4}, Case{2147483648LL, VT_R8},
                        Case{5000000000LL, VT_R8}}) {
    SCOPED_TRACE(c.length);
    Tree tree;
    tree.Sparse(u"big.bin", c.length);
    auto scan = NewScan();
    auto entries = Enumeration(Find(scan.Get(), tree.Path()).Get());
    auto entry = Next(entries.Get());
    ASSERT_TRUE(entry);
    Variant size;
    ASSERT_EQ(S_OK, entry->get_Size(size.out()));
    ASSERT_EQ(c.type, size.type());
    EXPECT_EQ(double(c.length), c.type == VT_I4 ? double(size.value().lVal) : size.value().dblVal);
  }
}

TEST(ScanEvents, ProgressComesAtItsIntervalAndCancelInItEndsTheWalk) {
  Tree tree;
  FillSample(tree);
  for (long interval : {0L, 10L}) {
    SCOPED_TRACE(interval);
    auto scan = NewScan();
    scan->put_Sorted(Boolean(true).get());
    scan->put_ProgressInterval(Long(interval).get());
    auto sink = Adopt(new ScanSink);
    Connection connection(scan.Get(), sink.Get(), kIidScanEvents);
    ASSERT_EQ(S_OK, connection.advise_result());
    sink->on_progress = [&] { scan->Cancel(); };
    auto results = Find(scan.Get(), tree.Path());
    auto entries = Enumeration(results.Get());
    std::vector<double> sizes;
    // More than the interval passes after each entry, so a Progress is due by the next one at the
    // latest (before the first one too, when the reads up to it take that long). Passing is judged by
    // the tick count the walk reads, which Wine may leave unchanged for longer than a sleep on a busy
    // machine.
    while (auto entry = Next(entries.Get())) {
      Variant size;
      EXPECT_EQ(S_OK, entry->get_Size(size.out()));
      sizes.push_back(size.value().lVal);
      for (const ULONGLONG from = GetTickCount64(); GetTickCount64() - from <= 20;) Sleep(5);
    }
    EXPECT_EQ(0, sink->other_calls);
    if (interval == 0) {
      EXPECT_TRUE(sink->progress.empty());
      EXPECT_EQ(4u, sizes.size());
      EXPECT_FALSE(Flag(&IScanResultsLayout::get_Cancelled, results.Get()));
      continue;
    }
    ASSERT_EQ(1u, sink->progress.size());
    EXPECT_GE(1u, sizes.size());
    EXPECT_EQ(double(sizes.size()), sink->progress[0].files) << "the files handed out before it";
    EXPECT_EQ(sizes.empty() ? 0 : sizes[0], sink->progress[0].bytes);
    EXPECT_EQ(0u, sink->progress[0].current.find(Wide(tree.Path()))) << sink->progress[0].current;
    EXPECT_TRUE(Flag(&IScanResultsLayout::get_Cancelled, results.Get()));
    EXPECT_FALSE(Flag(&IScanResultsLayout::get_Finished, results.Get()));
  }
}

TEST(ScanEvents, AFailureIsRaisedRecordedAndCancelInItStopsTheRest) {
  Tree tree;
  FillSample(tree);
  auto scan = NewScan();
  scan->put_Sorted(Boolean(true).get());
  auto sink = Adopt(new ScanSink);
  Connection connection(scan.Get(), sink.Get(), kIidScanEvents);
  short seen_in_handler = 0;
  sink->on_failure = [&] {
    scan->get_ErrorNum(&seen_in_handler);
    scan->Cancel();
  };
  auto results = Find(scan.Get(), tree.Path());
  auto entries = Enumeration(results.Get());
  std::vector<std::wstring> paths;
  while (auto entry = Next(entries.Get())) {
    paths.push_back(PathOf(entry.Get()));
    // B is listed with the root; gone before the walk comes to it, it cannot be read.
    if (paths.size() == 1) {
      ASSERT_TRUE(RemoveDirectoryW(Wide(tree.Path(u"B")).c_str()));
    }
  }
  ASSERT_EQ(1u, sink->failures.size());
  EXPECT_EQ(Wide(tree.Path(u"B")), sink->failures[0].path);
  EXPECT_EQ(76, sink->failures[0].number);
  EXPECT_EQ(76, seen_in_handler) << "the error properties are set before the event";
  EXPECT_EQ((std::vector<std::wstring>{Wide(tree.Path(u"A\\A1\\deep.txt")), Wide(tree.Path(u"A\\a1.txt")),
                                       Wide(tree.Path(u"a.txt"))}),
            paths)
      << "b.log comes after the failure";
  EXPECT_TRUE(Flag(&IScanResultsLayout::get_Cancelled, results.Get()));
  ComPtr<IDispatch> failures;
  ASSERT_EQ(S_OK, results->get_Failures(&failures));
  auto list = As<ICollectionLayout>(failures.Get(), kIidCollection);
  EXPECT_EQ(1, e2e::Count(list.Get()));
}

double WriteCsv(IScanLayout* scan, const Text& root, const Text& path) {
  Variant from(root), to(path);
  double rows = -1;
  EXPECT_EQ(S_OK, scan->WriteCsv(from.get(), to.get(), &rows));
  return rows;
}

TEST(ScanCsv, RowsQuoteWhatNeedsQuotingInUtf8WithAByteOrderMark) {
  Tree tree;
  tree.Dir(u"in");
  tree.File(u"in\\a,b.txt", "123");
  tree.File(u"in\\it's.txt", "");
  tree.File(u"in\\\u00f1and\u00fa \u65e5\u672c.txt", "12");
  auto scan = NewScan();
  scan->put_Sorted(Boolean(true).get());
  EXPECT_EQ(3, WriteCsv(scan.Get(), tree.Path(u"in"), tree.Path(u"out.csv")));
  const std::string text = tree.Content(u"out.csv");
  std::string root;
  for (char16_t c : tree.Path(u"in")) root += static_cast<char>(c);  // the temp path is ASCII
  const std::string stamp = "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d";
  const std::string escaped = std::regex_replace(root, std::regex(R"([\\.^$|()\[\]{}*+?])"), R"(\$&)");
  const std::regex expected(
      "\xEF\xBB\xBF"
      "Path,Name,Kind,Size,Modified,Attributes,Depth\r\n"
      "\"" + escaped + "\\\\a,b.txt\",\"a,b.txt\",file,3," + stamp + ",32,0\r\n" +
      escaped + "\\\\it's.txt,it's.txt,file,0," + stamp + ",32,0\r\n" +
      escaped + "\\\\\xC3\xB1" "and\xC3\xBA \xE6\x97\xA5\xE6\x9C\xAC.txt,\xC3\xB1" "and\xC3\xBA \xE6\x97\xA5\xE6\x9C\xAC.txt,file,2," +
      stamp + ",32,0\r\n");
  EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST(ScanCsv, DirectoryTotalsAddTheirColumns) {
  Tree tree;
  FillSample(tree);
  auto scan = NewScan();
  scan->put_Sorted(Boolean(true).get());
  scan->put_Kind(Long(2).get());
  scan->put_DirectoryTotals(Boolean(true).get());
  const Text out = tree.Path() + u".csv";
  EXPECT_EQ(3, WriteCsv(scan.Get(), tree.Path(), out));
  std::string text;
  {
    FileHandle file(CreateFileW(Wide(out).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file);
    char buffer[4096];
    DWORD read = 0;
    ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr);
    text.assign(buffer, read);
  }
  DeleteFileW(Wide(out).c_str());
  EXPECT_NE(std::string::npos, text.find(",Depth,TotalFiles,TotalDirectories,TotalBytes\r\n")) << text;
  EXPECT_NE(std::string::npos, text.find("\\A,A,directory,0,")) << text;
  EXPECT_NE(std::string::npos, text.find(",16,0,2,1,10\r\n")) << text;
}

// A failed or cancelled export leaves the file that was there, and nothing beside it; a complete one
// takes its place.
TEST(ScanCsv, TheDestinationIsReplacedOnlyByACompleteExport) {
  Tree tree;
  tree.Dir(u"in");
  for (int d = 0; d < 40; ++d) {
    const Text dir = u"in\\" + Text{char16_t(u'a' + d / 8), char16_t(u'a' + d % 8)};
    tree.Dir(dir);
    for (int f = 0; f < 25; ++f) tree.File(dir + u"\\" + Text(1, char16_t(u'a' + f)) + u".txt", "x");
  }
  tree.File(u"out.csv", "what was there");
  const std::vector<Text> before = tree.Names();
  auto scan = NewScan();
  auto sink = Adopt(new ScanSink);
  Connection connection(scan.Get(), sink.Get(), kIidScanEvents);

  struct Case {
    const char* name;
    std::function<void()> prepare;
    Text root;
    short error;
  };
  const Case failing[] = {
      {"a missing root", [] {}, tree.Path(u"none"), 76},
      {"cancelled in Progress",
       [&] {
         scan->put_ProgressInterval(Long(1).get());
         sink->on_progress = [&] {
           Sleep(2);
           scan->Cancel();
         };
       },
       tree.Path(u"in"), 18},
  };
  for (const Case& c : failing) {
    SCOPED_TRACE(c.name);
    c.prepare();
    EXPECT_EQ(0, WriteCsv(scan.Get(), c.root, tree.Path(u"out.csv")));
    EXPECT_EQ("what was there", tree.Content(u"out.csv"));
    EXPECT_EQ(before, tree.Names());
    short error = 0;
    scan->get_ErrorNum(&error);
    EXPECT_EQ(c.error, error);
  }
  EXPECT_FALSE(sink->progress.empty()) << "the export was cancelled in a Progress handler";
  sink->on_progress = nullptr;
  EXPECT_EQ(1000, WriteCsv(scan.Get(), tree.Path(u"in"), tree.Path(u"out.csv")));
  EXPECT_EQ(before, tree.Names());
  EXPECT_EQ(0u, tree.Content(u"out.csv").find("\xEF\xBB\xBFPath,"));
  ComPtr<IDispatch> last;
  ASSERT_EQ(S_OK, scan->get_LastResults(&last));
  auto results = As<IScanResultsLayout>(last.Get(), kIidScanResults);
  EXPECT_EQ(1000, Count(&IScanResultsLayout::get_FilesFound, results.Get()));
  EXPECT_TRUE(Flag(&IScanResultsLayout::get_Finished, results.Get()));
}

// RawCsv is a Boolean setting like the others: False until assigned, converted the platform's way, a
// value without a Boolean refused and the old one kept; late-bound callers reach it by its name.
TEST(ScanTable, RawCsvIsABooleanSettingThatStartsFalse) {
  auto scan = NewScan();
  ASSERT_TRUE(scan);
  VARIANT_BOOL raw = 7;
  EXPECT_EQ(S_OK, scan->get_RawCsv(&raw));
  EXPECT_EQ(VARIANT_FALSE, raw);
  Variant yes(std::wstring(L"True"));
  EXPECT_EQ(S_OK, scan->put_RawCsv(yes.get()));
  EXPECT_EQ(S_OK, scan->get_RawCsv(&raw));
  EXPECT_EQ(VARIANT_TRUE, raw);
  Variant maybe(std::wstring(L"maybe"));
  EXPECT_EQ(HRESULT(0x800A000D), scan->put_RawCsv(maybe.get()));
  EXPECT_EQ(0u, ErrorInfoDescription().find(L"RawCsv: ")) << ErrorInfoDescription();
  EXPECT_EQ(S_OK, scan->get_RawCsv(&raw));
  EXPECT_EQ(VARIANT_TRUE, raw);
  EXPECT_EQ(E_POINTER, scan->put_RawCsv(nullptr));

  DISPID id = 0;
  LPOLESTR name = const_cast<LPOLESTR>(L"RawCsv");
  ASSERT_EQ(S_OK, scan->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id));
  Variant zero = Long(0);
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS put{zero.get(), &named, 1, 1};
  ASSERT_EQ(S_OK, scan->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr));
  Variant read;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  ASSERT_EQ(S_OK, scan->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, read.out(), nullptr,
                               nullptr));
  EXPECT_EQ(VT_BOOL, read.type());
  EXPECT_EQ(VARIANT_FALSE, V_BOOL(read.get()));
}

// A name a spreadsheet would take for a formula is written inert by default, raw with RawCsv.
TEST(ScanCsv, NamesThatBeginLikeAFormulaAreGuardedUnlessRawCsv) {
  Tree tree;
  tree.Dir(u"in");
  for (const char16_t* name : {u"=1+2.txt", u"@SUM(A1).txt", u"+1.txt", u"-draft.txt"})
    tree.File(Text(u"in\\") + name, "1");
  auto scan = NewScan();
  scan->put_Sorted(Boolean(true).get());
  for (const bool raw : {false, true}) {
    SCOPED_TRACE(raw ? "raw" : "guarded");
    scan->put_RawCsv(Boolean(raw).get());
    EXPECT_EQ(4, WriteCsv(scan.Get(), tree.Path(u"in"), tree.Path(u"out.csv")));
    const std::string text = tree.Content(u"out.csv");
    const std::string guard = raw ? "" : "'";
    for (const char* name : {"=1+2.txt", "@SUM(A1).txt", "+1.txt", "-draft.txt"})
      EXPECT_NE(std::string::npos, text.find("\\" + std::string(name) + "," + guard + name + ",file,1,")) << text;
  }
}

// Written into the tree it walks, the export lists neither its own file nor the one it replaces, and
// counts neither.
TEST(ScanCsv, AnExportInsideItsTreeLeavesItsOwnFileOut) {
  Tree tree;
  FillSample(tree);
  tree.File(u"out.csv", "what was there");
  auto scan = NewScan();
  EXPECT_EQ(4, WriteCsv(scan.Get(), tree.Path(), tree.Path(u"out.csv")));
  const std::string text = tree.Content(u"out.csv");
  EXPECT_EQ(std::string::npos, text.find("~pallwick")) << text;
  EXPECT_EQ(std::string::npos, text.find("out.csv")) << text;
  ComPtr<IDispatch> last;
  ASSERT_EQ(S_OK, scan->get_LastResults(&last));
  auto results = As<IScanResultsLayout>(last.Get(), kIidScanResults);
  EXPECT_EQ(4, Count(&IScanResultsLayout::get_FilesFound, results.Get()));
  EXPECT_EQ(25, Count(&IScanResultsLayout::get_BytesFound, results.Get()));
}

// A root that cannot be read: the failure's texts name the directory, as its Path does, and the
// results are not Finished.
TEST(ScanCsv, AMissingRootIsNamedInEveryTextAndLeavesTheResultsUnfinished) {
  Tree tree;
  const Text root = tree.Path(u"gone");
  const std::wstring expected = L"Path not found: " + Wide(root);
  auto scan = NewScan();
  auto sink = Adopt(new ScanSink);
  Connection connection(scan.Get(), sink.Get(), kIidScanEvents);

  auto found = Find(scan.Get(), root);
  auto entries = Enumeration(found.Get());
  EXPECT_FALSE(Next(entries.Get()));
  EXPECT_FALSE(Flag(&IScanResultsLayout::get_Finished, found.Get()));
  ComPtr<IDispatch> failures;
  ASSERT_EQ(S_OK, found->get_Failures(&failures));
  auto list = As<ICollectionLayout>(failures.Get(), kIidCollection);
  ASSERT_EQ(1, e2e::Count(list.Get()));
  Variant first = Long(1), item;
  ASSERT_EQ(S_OK, list->Item(first.get(), item.out()));
  auto failure = As<IScanFailureLayout>(V_DISPATCH(item.get()), kIidScanFailure);
  Bstr path, description;
  EXPECT_EQ(S_OK, failure->get_Path(path.out()));
  EXPECT_EQ(S_OK, failure->get_Description(description.out()));
  EXPECT_EQ(Wide(root), TextOf(path));
  EXPECT_EQ(expected, TextOf(description));

  EXPECT_EQ(0, WriteCsv(scan.Get(), root, tree.Path(u"out.csv")));
  Bstr desc;
  EXPECT_EQ(S_OK, scan->get_ErrorDesc(desc.out()));
  EXPECT_EQ(expected, TextOf(desc));
  ComPtr<IDispatch> last;
  ASSERT_EQ(S_OK, scan->get_LastResults(&last));
  EXPECT_FALSE(Flag(&IScanResultsLayout::get_Finished, As<IScanResultsLayout>(last.Get(), kIidScanResults).Get()));
  ASSERT_EQ(2u, sink->failures.size());
  for (const ScanSink::Failure& raised : sink->failures) {
    EXPECT_EQ(Wide(root), raised.path);
    EXPECT_EQ(expected, raised.description);
  }
}

// Results hold their scan object, entries and enumerations their results: once the client lets go of
// all of them, nothing of the library is left alive, whatever order they went in.
TEST(ScanLifetime, NothingOutlivesTheClientsLastReference) {
  Library library(DllPath());
  auto can_unload = library.Export<CanUnloadNowFunction>("DllCanUnloadNow");
  ASSERT_TRUE(can_unload);
  ASSERT_EQ(S_OK, can_unload()) << "an earlier test left an object alive";
  Tree tree;
  FillSample(tree);
  {
    auto scan = NewScan();
    auto sink = Adopt(new ScanSink);
    Connection connection(scan.Get(), sink.Get(), kIidScanEvents);
    auto results = Find(scan.Get(), tree.Path());
    auto entries = Enumeration(results.Get());
    auto entry = Next(entries.Get());
    EXPECT_EQ(2, WriteCsv(scan.Get(), tree.Path(u"A"), tree.Path(u"out.csv")));
    ComPtr<IDispatch> last;
    ASSERT_EQ(S_OK, scan->get_LastResults(&last));
    ASSERT_TRUE(last);
    scan.Reset();
    EXPECT_EQ(S_FALSE, can_unload()) << "with results and an entry held";
    results.Reset();
    entries.Reset();
  }
  EXPECT_EQ(S_OK, can_unload()) << "everything released";
}

}  // namespace
}  // namespace e2e

// Calls from inside calls: every member of each object, called from inside each event the object
// raises and from inside a For Each body over its own lists. Each call either works as documented or
// is refused with 5 and error info (one that would move, restart or copy a walk from inside that
// walk's own step); the call it came from goes on and its lists stay whole. A crash fails the run, and
// a deadline turns a hang into a failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client_objects.h"
#include "scan_calls.h"
#include "temp_tree.h"
#include "threads.h"

namespace e2e {
namespace {

// A failure HRESULT of facility 0x0A with code 5, the form in which Automation passes on Visual
// Basic's run-time error 5.
constexpr HRESULT kRefused = HRESULT(0x800A0005);
// One deadline spans a whole test with its nested loops over contexts and rows, not a single case,
// so each added row or context uses up part of the same 180 seconds.
constexpr int kDeadlineSeconds = 180;
constexpr int kMostSteps = 1000;  // a loop that goes on longer never ends

enum class Answer { kWorks, kRefused };

std::string Hex(HRESULT hr) {
  // Two characters of prefix, eight digits and the terminator need 11 of the 16. The cast to
  // unsigned long keeps a negative HRESULT at eight digits, as long has 32 bits on Windows.
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

// What a call from inside answered, against what it should have: for a refusal, 5 with Pallwick's
// error info; empty when it is right.
std::string Judged(Answer expected, HRESULT hr) {
  // Any success code will do, S_FALSE included: an enumerator's Next that comes to the end of its
  // list has worked as well.
  if (expected == Answer::kWorks) return SUCCEEDED(hr) ? "" : "failed with " + Hex(hr);
  if (hr != kRefused) return "answered " + Hex(hr) + " instead of being refused with 5";
  ComPtr<IErrorInfo> info;
  Bstr source, description;
  // GetErrorInfo takes the error object off the thread as it hands it over, and answers S_FALSE
  // when there is none. So this has to run straight after the call being judged, before another
  // COM call can replace or clear what that call left.
  if (GetErrorInfo(0, &info) != S_OK || !info || FAILED(info->GetSource(source.out())) ||
      FAILED(info->GetDescription(description.out())))
    return "refused without error info";
  if (TextOf(source) != L"Pallwick" || TextOf(description) != L"Invalid procedure call or argument")
    return "refused with " + testing::PrintToString(TextOf(source) + L": " + TextOf(description));
  return "";
}

// The elements a For Each hands out, and whether it ended within kMostSteps.
std::vector<Variant> Drain(IEnumVARIANT* elements, bool& ended) {
  std::vector<Variant> seen;
  ended = false;
  // The limit counts elements already taken, so a list of exactly 1000 leaves `ended` false: the
  // Next that would report its end is not made.
  while (seen.size() < kMostSteps) {
    Variant element;
    ULONG fetched = 0;
    // A failing Next ends the loop just as S_FALSE does. Whole notices a list cut short this way,
    // because it compares the number of elements with Count.
    if (elements->Next(1, element.out(), &fetched) != S_OK || fetched != 1) {
      ended = true;
      break;
    }
    seen.push_back(std::move(element));
  }
  return seen;
}

// The enumeration a For Each over `list` (a Collection) walks, or null.
ComPtr<IEnumVARIANT> ForEach(IUnknown* list) {
  // Goes the way a For Each goes: the Collection interface, its new enumerator as IUnknown, then
  // IEnumVARIANT. The first step that fails gives null. `list` itself must not be null, which
  // Enumerated checks before it comes here.
  ComPtr<ICollectionLayout> collection;
  ComPtr<IUnknown> unknown;
  ComPtr<IEnumVARIANT> elements;
  if (FAILED(list->QueryInterface(kIidCollection, &collection)) || FAILED(collection->NewEnum(&unknown)) ||
      FAILED(unknown.As(&elements)))
    return nullptr;
  return elements;
}

// A list is whole when For Each hands out as many texts as Count says.
std::string Whole(const char* name, ICollectionLayout* list) {
  bool ended = false;
  ComPtr<IEnumVARIANT> elements = ForEach(list);
  if (!elements) return std::string(name) + ": no For Each";
  const std::vector<Variant> seen = Drain(elements.Get(), ended);
  // Starts at -1, which no number of elements equals, so a Count that fails and leaves the
  // variable alone is reported as a mismatch.
  long count = -1;
  list->Count(&count);
  if (!ended || count != static_cast<long>(seen.size()))
    return std::string(name) + ": Count " + std::to_string(count) + ", For Each " + std::to_string(seen.size());
  // The lists hold texts only, and AddOne keeps to that by adding a text. An element of another
  // type therefore means the list was damaged.
  for (const Variant& element : seen)
    if (element.type() != VT_BSTR) return std::string(name) + ": an element of type " + std::to_string(element.type());
  return "";
}

// ---- Tricks, its ItemDesc and its lists -------------------------------------------------------------

struct TricksScene {
  // Borrowed: the test's own ComPtr keeps the object alive for as long as the scene is used.
  ITricksLayout* tricks;
  const TempTree& tree;
  // This is the reference the outer loop itself walks with, not a copy. A row can thus act on the
  // enumerator under way, or drop it by emptying this member.
  ComPtr<IEnumVARIANT> loop;  // the For Each under way; null inside ErrorEvent
};
using TricksCall = std::function<HRESULT(TricksScene&)>;

ComPtr<ICollectionLayout> DirListOf(ITricksLayout* t) {
  ComPtr<ICollectionLayout> list;
  // The HRESULT is dropped, and a failure shows as a null list, which the callers turn into E_FAIL
  // or E_POINTER.
  t->get_DirList(&list);
  return list;
}
ComPtr<ICollectionLayout> FileListOf(ITricksLayout* t) {
  ComPtr<ICollectionLayout> list;
  t->get_FileList(&list);
  return list;
}

// The calling convention is part of the pointer's type: on 32-bit x86 a pointer without
// STDMETHODCALLTYPE would not match the interface's methods. What the operation returns in
// `result` is discarded, since the rows are judged by HRESULT and error info alone.
HRESULT OnPath(HRESULT (STDMETHODCALLTYPE ITricksLayout::*operation)(VARIANT*, VARIANT*), TricksScene& s,
               const std::wstring& path) {
  Variant argument(path), result;
  return (s.tricks->*operation)(argument.get(), result.out());
}
HRESULT FilesOf(HRESULT (STDMETHODCALLTYPE ITricksLayout::*operation)(VARIANT*, VARIANT*, VARIANT*),
                TricksScene& s) {
  Variant dir(s.tree.root()), filter(L"*"), result;
  return (s.tricks->*operation)(dir.get(), filter.get(), result.out());
}
HRESULT Question(HRESULT (STDMETHODCALLTYPE ITricksLayout::*operation)(VARIANT*, VARIANT_BOOL*), TricksScene& s,
                 const std::wstring& path) {
  Variant argument(path);
  VARIANT_BOOL answer = VARIANT_FALSE;
  // The yes or no in `answer` is not looked at: a False with S_OK still counts as a call that
  // worked.
  return (s.tricks->*operation)(argument.get(), &answer);
}
HRESULT ItemOne(ICollectionLayout* list) {
  Variant index = ShortVariant(1), element;
  return list ? list->Item(index.get(), element.out()) : E_POINTER;
}
HRESULT AddOne(ICollectionLayout* list) {
  Variant item(std::wstring(L"added")), absent;
  // VT_ERROR with DISP_E_PARAMNOTFOUND is how Automation passes an optional argument that was left
  // out. The three arguments after the item are passed this way.
  V_VT(absent.get()) = VT_ERROR;
  V_ERROR(absent.get()) = DISP_E_PARAMNOTFOUND;
  return list ? list->Add(item.get(), absent.get(), absent.get(), absent.get()) : E_POINTER;
}
HRESULT RemoveOne(ICollectionLayout* list) {
  Variant index = ShortVariant(1);
  return list ? list->Remove(index.get()) : E_POINTER;
}
HRESULT Enumerated(ICollectionLayout* list) {
  if (!list) return E_POINTER;
  // Opens an enumerator of its own. Inside a For Each over the same list, two of them then stand
  // on one list, and this one must reach its end without disturbing the other.
  ComPtr<IEnumVARIANT> elements = ForEach(list);
  bool ended = false;
  if (!elements) return E_FAIL;
  Drain(elements.Get(), ended);
  return ended ? S_OK : E_FAIL;
}
// The For Each under way, one step of it.
HRESULT LoopNext(TricksScene& s) {
  // Takes an element away from the outer loop, which goes on with the one after it. At the end of
  // the list this gives S_FALSE, which Judged accepts.
  Variant element;
  ULONG fetched = 0;
  return s.loop->Next(1, element.out(), &fetched);
}

struct TricksRow {
  const char* member;
  TricksCall call;
  // Rows with this flag use scene.loop without a null check, so the test must skip them in the
  // contexts that leave it null.
  bool in_loop_only = false;  // a member of the For Each's enumerator
};

// Each row makes one call and returns its HRESULT. None has an expected answer of its own, because
// the test expects every Tricks row to work in every context it runs in. A row need not restore
// what it changes: the test builds a new tree and a new object for each pair of row and context.
std::vector<TricksRow> TricksRows() {
  return {
      {"DirList", [](TricksScene& s) { return DirListOf(s.tricks) ? S_OK : E_FAIL; }},
      {"FileList", [](TricksScene& s) { return FileListOf(s.tricks) ? S_OK : E_FAIL; }},
      {"ThisItem",
       [](TricksScene& s) {
         ComPtr<IItemDescLayout> item;
         return s.tricks->get_ThisItem(&item);
       }},
      {"Set DirList = Nothing", [](TricksScene& s) { return s.tricks->putref_DirList(nullptr); }},
      {"Set FileList = Nothing", [](TricksScene& s) { return s.tricks->putref_FileList(nullptr); }},
      {"Set ThisItem = a new ItemDesc",
       [](TricksScene& s) {
         ComPtr<IItemDescLayout> item = NewItemDesc();
         return s.tricks->putref_ThisItem(item.Get());
       }},
      {"ErrorNum",
       [](TricksScene& s) {
         short number = 0;
         return s.tricks->get_ErrorNum(&number);
       }},
      {"ErrorNum = 0", [](TricksScene& s) { return s.tricks->put_ErrorNum(0); }},
      {"ErrorDesc",
       [](TricksScene& s) {
         Bstr text;
         return s.tricks->get_ErrorDesc(text.out());
       }},
      {"ErrorDesc = a text",
       [](TricksScene& s) {
         Bstr text(L"set inside");
         return s.tricks->put_ErrorDesc(text.get());
       }},
      {"ErrorSrc",
       [](TricksScene& s) {
         Bstr text;
         return s.tricks->get_ErrorSrc(text.out());
       }},
      {"CleanDirList",
       [](TricksScene& s) {
         Variant result;
         return s.tricks->CleanDirList(result.out());
       }},
      {"CleanFileList",
       [](TricksScene& s) {
         Variant result;
         return s.tricks->CleanFileList(result.out());
       }},
      {"DirScanRecursive", [](TricksScene& s) { return OnPath(&ITricksLayout::DirScanRecursive, s, s.tree.root()); }},
      {"DirScanSimple", [](TricksScene& s) { return OnPath(&ITricksLayout::DirScanSimple, s, s.tree.root()); }},
      {"RemoveFromDirList",
       [](TricksScene& s) {
         Variant path(s.tree.Path(L"A"));
         short removed = 0;
         return s.tricks->RemoveFromDirList(path.get(), &removed);
       }},
      {"FileScanSimple", [](TricksScene& s) { return FilesOf(&ITricksLayout::FileScanSimple, s); }},
      {"FileScanRecursive", [](TricksScene& s) { return FilesOf(&ITricksLayout::FileScanRecursive, s); }},
      {"GetProperties", [](TricksScene& s) { return OnPath(&ITricksLayout::GetProperties, s, s.tree.Path(L"a.txt")); }},
      {"CreateNewDirectory",
       [](TricksScene& s) { return OnPath(&ITricksLayout::CreateNewDirectory, s, s.tree.Path(L"made")); }},
      {"IsExists", [](TricksScene& s) { return Question(&ITricksLayout::IsExists, s, s.tree.Path(L"a.txt")); }},
      {"DeleteFromDisk",
       [](TricksScene& s) { return Question(&ITricksLayout::DeleteFromDisk, s, s.tree.Path(L"*.log")); }},
      {"CopyFile",
       [](TricksScene& s) {
         Variant destination(s.tree.Path(L"copy.txt")), source(s.tree.Path(L"a.txt"));
         VARIANT_BOOL copied = VARIANT_FALSE;
         return s.tricks->CopyFile(destination.get(), source.get(), &copied);
       }},
      {"Advise and Unadvise",
       [](TricksScene& s) {
         // Inside an ErrorEvent this adds and removes a second sink while the object is still
         // calling the first. Disconnect is called outright, not left to the end of the scope, so
         // that its HRESULT becomes the answer that is judged.
         ComPtr<EventSink> sink = Adopt(new EventSink(s.tricks));
         Connection connection(s.tricks, sink.Get());
         if (FAILED(connection.advise_result())) return connection.advise_result();
         return connection.Disconnect();
       }},
      {"ThisItem.FullName",
       [](TricksScene& s) {
         ComPtr<IItemDescLayout> item;
         Variant name;
         if (HRESULT hr = s.tricks->get_ThisItem(&item); FAILED(hr)) return hr;
         return item->get_FullName(name.out());
       }},
      {"ThisItem.FullName = a text",
       [](TricksScene& s) {
         ComPtr<IItemDescLayout> item;
         Variant name(std::wstring(L"set inside"));
         if (HRESULT hr = s.tricks->get_ThisItem(&item); FAILED(hr)) return hr;
         return item->put_FullName(name.get());
       }},
      {"DirList.Item(1)", [](TricksScene& s) { return ItemOne(DirListOf(s.tricks).Get()); }},
      {"DirList.Add", [](TricksScene& s) { return AddOne(DirListOf(s.tricks).Get()); }},
      {"DirList.Count",
       [](TricksScene& s) {
         long count = 0;
         // The temporary ComPtr lives until the whole expression has been evaluated, so the list
         // is held during the call.
         return DirListOf(s.tricks)->Count(&count);
       }},
      {"DirList.Remove(1)", [](TricksScene& s) { return RemoveOne(DirListOf(s.tricks).Get()); }},
      {"For Each over DirList", [](TricksScene& s) { return Enumerated(DirListOf(s.tricks).Get()); }},
      {"FileList.Item(1)", [](TricksScene& s) { return ItemOne(FileListOf(s.tricks).Get()); }},
      {"FileList.Add", [](TricksScene& s) { return AddOne(FileListOf(s.tricks).Get()); }},
      {"FileList.Remove(1)", [](TricksScene& s) { return RemoveOne(FileListOf(s.tricks).Get()); }},
      {"For Each over FileList", [](TricksScene& s) { return Enumerated(FileListOf(s.tricks).Get()); }},
      {"the loop's Next", LoopNext, true},
      {"the loop's Skip", [](TricksScene& s) { return s.loop->Skip(1); }, true},
      {"the loop's Reset", [](TricksScene& s) { return s.loop->Reset(); }, true},
      {"the loop's Clone",
       [](TricksScene& s) {
         ComPtr<IEnumVARIANT> clone;
         return s.loop->Clone(&clone);
       },
       true},
      {"the loop's last Release",
       [](TricksScene& s) {
         // This is ComPtr's Reset, which gives up the reference, unlike the `->Reset()` of the row
         // above, which restarts the enumerator. InsideForEach then finds the pointer null and
         // ends its loop with S_OK.
         s.loop.Reset();
         return S_OK;
       },
       true},
  };
}

// Where the call is made from. `inside` runs once, at the first place the context offers.
struct TricksContext {
  const char* name;
  // Returns the HRESULT of the call that `inside` was made from. A context may call `inside`
  // several times, for each event or step; the counter in the test lets only the first one
  // through.
  std::function<HRESULT(TricksScene& scene, const std::function<void()>& inside)> run;
};

HRESULT InsideErrorEvent(TricksScene& s, const std::function<void()>& inside,
                         const std::function<HRESULT()>& operation) {
  // The sink is connected only for the length of `operation`, so the scans with which the test
  // fills the lists beforehand do not reach it. The handler refers to `inside` by reference, which
  // holds because `operation` returns before this function does.
  ComPtr<EventSink> sink = Adopt(new EventSink(s.tricks));
  sink->on_event = [&](EventSink&) { inside(); };
  Connection connection(s.tricks, sink.Get());
  if (FAILED(connection.advise_result())) return connection.advise_result();
  return operation();
}

// The list is taken by value so that this frame owns a reference. A row such as `Set DirList =
// Nothing` may make the object let go of its list, and the walk still has one to stand on.
HRESULT InsideForEach(TricksScene& s, const std::function<void()>& inside, ComPtr<ICollectionLayout> list) {
  s.loop = ForEach(list.Get());
  if (!s.loop) return E_FAIL;
  // The condition looks at s.loop again after each body, because the body may have released it.
  // Testing it only before the loop would lead to a call through a null pointer.
  for (int step = 0; s.loop && step < kMostSteps; ++step) {
    Variant element;
    ULONG fetched = 0;
    const HRESULT hr = s.loop->Next(1, element.out(), &fetched);
    if (FAILED(hr)) return hr;
    if (hr != S_OK) return S_OK;
    inside();
  }
  // Two ways lead here: the body emptied s.loop, which is right, or kMostSteps went by without an
  // end.
  return s.loop ? E_FAIL : S_OK;  // the loop never ended
}

std::vector<TricksContext> TricksContexts() {
  return {
      {"ErrorEvent of a DirScanRecursive meeting what is listed",
       [](TricksScene& s, const std::function<void()>& inside) {
         return InsideErrorEvent(s, inside, [&] { return OnPath(&ITricksLayout::DirScanRecursive, s, s.tree.root()); });
       }},
      {"ErrorEvent of a FileScanRecursive of a missing directory",
       [](TricksScene& s, const std::function<void()>& inside) {
         return InsideErrorEvent(s, inside, [&] {
           // The missing directory is reported through the event, while the call itself is still
           // expected to return S_OK, as the test checks for every context.
           Variant dir(s.tree.Path(L"nope")), filter(L"*"), result;
           return s.tricks->FileScanRecursive(dir.get(), filter.get(), result.out());
         });
       }},
      {"For Each over DirList",
       [](TricksScene& s, const std::function<void()>& inside) { return InsideForEach(s, inside, DirListOf(s.tricks)); }},
      {"For Each over FileList",
       [](TricksScene& s, const std::function<void()>& inside) { return InsideForEach(s, inside, FileListOf(s.tricks)); }},
  };
}

TEST(Reentrancy, EveryTricksMemberFromInsideItsEventAndItsListsForEach) {
  const Deadline deadline(kDeadlineSeconds, "Tricks members called from inside calls");
  for (const TricksContext& context : TricksContexts()) {
    for (const TricksRow& row : TricksRows()) {
      // The names of the contexts matter here: one that uses an event must begin with
      // "ErrorEvent". Under another name the rows marked in_loop_only would run with a null loop
      // and crash.
      const bool in_handler = std::string(context.name).find("ErrorEvent") == 0;
      if (row.in_loop_only && in_handler) continue;
      SCOPED_TRACE(std::string(row.member) + " inside " + context.name);
      TempTree tree;
      tree.FillSample();
      ComPtr<ITricksLayout> tricks = NewTricks();
      ASSERT_TRUE(tricks);
      TricksScene scene{tricks.Get(), tree, nullptr};
      // Both lists are filled before the context runs. For Each then has at least one step from
      // which to make the call, and a second DirScanRecursive meets paths that are already listed
      // and raises its event.
      ASSERT_EQ(S_OK, OnPath(&ITricksLayout::DirScanRecursive, scene, tree.root()));
      ASSERT_EQ(S_OK, FilesOf(&ITricksLayout::FileScanRecursive, scene));
      int calls = 0;
      std::string wrong;
      const HRESULT outer = context.run(scene, [&] {
        // Only the first event or step makes the call. Take the row that resets the loop: step 1
        // restarts the walk and step 2 gets the first element again. Were the reset repeated
        // there, the walk would go on to kMostSteps and fail.
        if (calls++ > 0) return;
        wrong = Judged(Answer::kWorks, row.call(scene));
      });
      EXPECT_EQ(S_OK, outer) << "the call it was made from";
      // `wrong` starts out empty, which also means "right", so without this check a context that
      // raised no event would pass unnoticed.
      EXPECT_LE(1, calls) << "the context never ran the call";
      EXPECT_EQ("", wrong);
      // The lists are read from the properties again, not kept from before the call, so what is
      // checked is what the object hands out after a row has replaced, emptied or changed them.
      EXPECT_EQ("", Whole("DirList", DirListOf(tricks.Get()).Get()));
      EXPECT_EQ("", Whole("FileList", FileListOf(tricks.Get()).Get()));
    }
  }
}

// ---- Scan, its results and their enumerations ---------------------------------------------------

struct ScanScene {
  IScanLayout* scan;
  // Null until Find has returned, as is `loop`. Both are set before the first step of the walk,
  // and so before a row can use them.
  IScanResultsLayout* results;
  // Points to the test's own ComPtr, so that a row can release the very reference the walk is made
  // through.
  ComPtr<IEnumVARIANT>* loop;  // the walk under way
  const TempTree& tree;
};
using ScanCall = std::function<HRESULT(ScanScene&)>;

struct ScanRow {
  const char* member;
  ScanCall call;
  // Used in the two handler contexts only. In a For Each body the walk is between steps, and every
  // row is expected to work there.
  Answer in_handler = Answer::kWorks;  // inside Progress or Failure, which run inside the walk's step
  // Left false for Cancel and the last Release, which end the walk early. The entries handed out
  // must then still be known files, but need not be complete.
  bool walk_goes_on = false;           // the walk under way hands out every entry all the same
};

HRESULT ForEachOf(IScanResultsLayout* results) {
  ComPtr<IUnknown> unknown;
  // A refusal of a second enumeration shows up here, and its HRESULT is passed on unchanged for
  // Judged to compare with kRefused.
  if (HRESULT hr = results->NewEnum(&unknown); FAILED(hr)) return hr;
  ComPtr<IEnumVARIANT> entries;
  if (HRESULT hr = unknown.As(&entries); FAILED(hr)) return hr;
  bool ended = false;
  Drain(entries.Get(), ended);
  return ended ? S_OK : E_FAIL;
}

// The setters are marked walk_goes_on because a walk keeps the settings Find took: after `Filter =
// "*.txt"` from inside a handler, b.log must still be handed out.
std::vector<ScanRow> ScanRows() {
  return {
      {"Filter",
       [](ScanScene& s) {
         Bstr filter;
         return s.scan->get_Filter(filter.out());
       },
       Answer::kWorks, true},
      {"Filter = a pattern", [](ScanScene& s) { return s.scan->put_Filter(Variant(L"*.txt").get()); }, Answer::kWorks,
       true},
      {"Kind = 3", [](ScanScene& s) { return s.scan->put_Kind(Long(3).get()); }, Answer::kWorks, true},
      {"MaxDepth",
       [](ScanScene& s) {
         long depth = 0;
         return s.scan->get_MaxDepth(&depth);
       },
       Answer::kWorks, true},
      {"Find",
       [](ScanScene& s) {
         ComPtr<IDispatch> results;
         Variant root(s.tree.root());
         return s.scan->Find(root.get(), &results);
       },
       Answer::kWorks, true},
      {"For Each over another Find",
       [](ScanScene& s) {
         // The same Scan object, but results of their own: this walk runs from start to end inside
         // a step of the outer one and is not refused, unlike a second walk over the outer
         // results.
         ComPtr<IDispatch> found;
         Variant root(s.tree.Path(L"A"));
         if (HRESULT hr = s.scan->Find(root.get(), &found); FAILED(hr)) return hr;
         return ForEachOf(As<IScanResultsLayout>(found.Get(), kIidScanResults).Get());
       },
       Answer::kWorks, true},
      {"WriteCsv",
       [](ScanScene& s) {
         // The file is written into the tree being walked. It is not in the test's `every_file`,
         // so the outer walk must not hand it out.
         Variant root(s.tree.Path(L"A")), path(s.tree.Path(L"inside.csv"));
         double rows = 0;
         return s.scan->WriteCsv(root.get(), path.get(), &rows);
       },
       Answer::kWorks, true},
      {"Cancel", [](ScanScene& s) { return s.scan->Cancel(); }},
      {"LastResults",
       [](ScanScene& s) {
         ComPtr<IDispatch> last;
         return s.scan->get_LastResults(&last);
       },
       Answer::kWorks, true},
      {"ErrorNum",
       [](ScanScene& s) {
         short number = 0;
         return s.scan->get_ErrorNum(&number);
       },
       Answer::kWorks, true},
      {"ErrorNum = 0", [](ScanScene& s) { return s.scan->put_ErrorNum(0); }, Answer::kWorks, true},
      {"ErrorDesc",
       [](ScanScene& s) {
         Bstr text;
         return s.scan->get_ErrorDesc(text.out());
       },
       Answer::kWorks, true},
      {"Advise and Unadvise",
       [](ScanScene& s) {
         ComPtr<ScanSink> sink = Adopt(new ScanSink);
         Connection connection(s.scan, sink.Get(), kIidScanEvents);
         if (FAILED(connection.advise_result())) return connection.advise_result();
         return connection.Disconnect();
       },
       Answer::kWorks, true},
      {"the results' _NewEnum",
       [](ScanScene& s) {
         ComPtr<IUnknown> unknown;
         return s.results->NewEnum(&unknown);
       },
       Answer::kRefused, true},
      {"For Each over the results", [](ScanScene& s) { return ForEachOf(s.results); }, Answer::kRefused, true},
      {"FilesFound",
       [](ScanScene& s) {
         double found = 0;
         return s.results->get_FilesFound(&found);
       },
       Answer::kWorks, true},
      {"Cancelled",
       [](ScanScene& s) {
         VARIANT_BOOL cancelled = VARIANT_FALSE;
         return s.results->get_Cancelled(&cancelled);
       },
       Answer::kWorks, true},
      {"Finished",
       [](ScanScene& s) {
         VARIANT_BOOL finished = VARIANT_FALSE;
         return s.results->get_Finished(&finished);
       },
       Answer::kWorks, true},
      {"Failures, For Each",
       [](ScanScene& s) {
         ComPtr<IDispatch> failures;
         if (HRESULT hr = s.results->get_Failures(&failures); FAILED(hr)) return hr;
         return Enumerated(As<ICollectionLayout>(failures.Get(), kIidCollection).Get());
       },
       Answer::kWorks, true},
      {"the walk's Next",
       [](ScanScene& s) {
         Variant element;
         ULONG fetched = 0;
         return (*s.loop)->Next(1, element.out(), &fetched);
       },
       Answer::kRefused, true},
      {"the walk's Next(3)",
       [](ScanScene& s) {
         // Next writes three VARIANTs in a row from the address of the first, so Variant has to
         // have exactly the size of a VARIANT. In the For Each body this call is expected to work
         // and to fill them.
         Variant elements[3];
         ULONG fetched = 0;
         return (*s.loop)->Next(3, elements[0].out(), &fetched);
       },
       Answer::kRefused, true},
      {"the walk's Skip", [](ScanScene& s) { return (*s.loop)->Skip(1); }, Answer::kRefused, true},
      {"the walk's Reset (JScript's moveFirst)", [](ScanScene& s) { return (*s.loop)->Reset(); }, Answer::kRefused,
       true},
      {"the walk's Clone",
       [](ScanScene& s) {
         ComPtr<IEnumVARIANT> clone;
         return (*s.loop)->Clone(&clone);
       },
       Answer::kRefused, true},
      {"the walk's last Release",
       [](ScanScene& s) {
         // s.loop is a pointer to a ComPtr, so this releases the enumerator, while
         // `(*s.loop)->Reset()` further up calls the enumerator's own Reset. In a handler the
         // reference goes while the enumerator's Next is still running.
         s.loop->Reset();
         return S_OK;
       }},
  };
}

struct ScanContext {
  const char* name;
  bool handler;  // inside the walk's step
  // Readies the scan and its sink; `after_first` runs after the first entry is handed out.
  std::function<void(IScanLayout*, ScanSink&, const std::function<void()>& inside)> prepare;
  // Changes the tree in the middle of the walk. The Failure context removes B here.
  // RemoveDirectoryW takes only an empty directory, and B holds none of the expected files, so the
  // complete set stays the same four.
  std::function<void(const TempTree&)> after_first;
};

std::vector<ScanContext> ScanContexts() {
  const auto nothing = [](const TempTree&) {};
  return {
      {"Progress", true,
       [](IScanLayout* scan, ScanSink& sink, const std::function<void()>& inside) {
         // The interval is set to its small value before Find, and the pause after each entry in
         // the test is longer than it. Without both, a short walk over four files could end with
         // no Progress raised.
         scan->put_ProgressInterval(Long(1).get());
         sink.on_progress = inside;
       },
       nothing},
      // B is listed with the root; gone before the walk comes to it, it cannot be read.
      {"Failure", true,
       [](IScanLayout* scan, ScanSink& sink, const std::function<void()>& inside) {
         scan->put_ProgressInterval(Long(0).get());
         sink.on_failure = inside;
       },
       [](const TempTree& tree) { RemoveDirectoryW(tree.Path(L"B").c_str()); }},
      {"a For Each body over the results", false,
       [](IScanLayout* scan, ScanSink&, const std::function<void()>&) { scan->put_ProgressInterval(Long(0).get()); },
       nothing},
  };
}

TEST(Reentrancy, EveryScanMemberFromInsideItsEventsAndItsResultsForEach) {
  const Deadline deadline(kDeadlineSeconds, "Scan members called from inside calls");
  for (const ScanContext& context : ScanContexts()) {
    for (const ScanRow& row : ScanRows()) {
      SCOPED_TRACE(std::string(row.member) + " inside " + context.name);
      TempTree tree;
      tree.FillSample();
      const std::set<std::wstring> every_file{tree.Path(L"A\\A1\\deep.txt"), tree.Path(L"A\\a1.txt"),
                                              tree.Path(L"a.txt"), tree.Path(L"b.log")};
      ComPtr<IScanLayout> scan = NewScan();
      ASSERT_TRUE(scan);
      ASSERT_EQ(S_OK, scan->put_Sorted(Boolean(true).get()));
      ComPtr<ScanSink> sink = Adopt(new ScanSink);
      Connection connection(scan.Get(), sink.Get(), kIidScanEvents);
      ASSERT_EQ(S_OK, connection.advise_result());
      // The nulls are filled in after Find. `inside` holds the scene by reference, so it sees the
      // later values even though it is created first.
      ScanScene scene{scan.Get(), nullptr, nullptr, tree};
      int calls = 0;
      std::string wrong;
      const auto inside = [&] {
        if (calls++ > 0) return;
        // The result is only stored here and checked after the walk, so a wrong answer does not
        // cut the walk short and the later checks still run.
        wrong = Judged(context.handler ? row.in_handler : Answer::kWorks, row.call(scene));
      };
      // Before Find, which takes the settings as they are.
      context.prepare(scan.Get(), *sink.Get(), inside);
      ComPtr<IScanResultsLayout> results = Find(scan.Get(), tree.root());
      ASSERT_TRUE(results);
      ComPtr<IEnumVARIANT> loop = Enumeration(results.Get());
      ASSERT_TRUE(loop);
      scene.results = results.Get();
      scene.loop = std::addressof(loop);  // ComPtr's & releases what it holds

      std::vector<std::wstring> seen;
      bool ended = false;
      for (int step = 0; loop && step < kMostSteps; ++step) {
        // A plain pointer on purpose to add no reference: when a handler empties `loop`, the
        // enumerator has to last through its own running Next without help from here. A ComPtr
        // copy would hide that case.
        IEnumVARIANT* walk = loop.Get();
        Variant element;
        ULONG fetched = 0;
        const HRESULT hr = walk->Next(1, element.out(), &fetched);
        // S_FALSE is a proper end, also after Cancel. A failure code stops the loop too, but is
        // reported as an error of the walk itself.
        if (hr != S_OK || fetched != 1) {
          EXPECT_TRUE(SUCCEEDED(hr)) << "the walk's own Next failed with " << Hex(hr);
          ended = true;
          break;
        }
        ComPtr<IScanEntryLayout> entry = As<IScanEntryLayout>(element.value().pdispVal, kIidScanEntry);
        seen.push_back(PathOf(entry.Get()));
        // Seen only once, after the first entry. The tree is changed before the next Next, so the
        // walk meets the change on its way, and the body context, which has no event to call
        // `inside`, makes its call here.
        if (seen.size() == 1) {
          context.after_first(tree);
          if (!context.handler) inside();
        }
        // More than the interval passes after each entry, so a Progress is due by the next one.
        for (const ULONGLONG from = GetTickCount64(); GetTickCount64() - from <= 20;) Sleep(5);
      }
      // `loop` is null only after the row for the last Release, where stopping without an end is
      // right.
      EXPECT_TRUE(ended || !loop) << "the walk never ended";
      EXPECT_LE(1, calls) << "the context never ran the call";
      EXPECT_EQ("", wrong);
      for (const std::wstring& path : seen) EXPECT_EQ(1u, every_file.count(path)) << testing::PrintToString(path);
      // Not checked for the For Each body: there the walk's Next and Skip are allowed and take
      // entries that this loop then does not see.
      if (row.walk_goes_on && context.handler) {
        EXPECT_EQ(every_file, std::set<std::wstring>(seen.begin(), seen.end())) << "the walk went on";
        // The set above hides repeats: five entries with one path twice would still equal the four
        // expected. Comparing the sizes catches that.
        EXPECT_EQ(every_file.size(), seen.size());
        VARIANT_BOOL finished = VARIANT_FALSE;
        EXPECT_EQ(S_OK, results->get_Finished(&finished));
        EXPECT_EQ(VARIANT_TRUE, finished);
      }
      // Lets go of the enumerator first, so that the call below shows the results still answer
      // without it. Only the HRESULT is checked, since the count differs with the row.
      loop.Reset();
      double files_found = -1;
      EXPECT_EQ(S_OK, results->get_FilesFound(&files_found)) << "the results after the walk";
    }
  }
}

}  // namespace
}  // namespace e2e

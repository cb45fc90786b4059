// A host that breaks the apartment rule and calls objects through raw pointers from two threads at
// once. Whatever the timing, each call runs whole, as if the calls had come one after the other: no
// crash, no hang (a watchdog ends the run when the rounds stop moving), no listing mixed with another.
// Two objects made on one thread share that thread's file system, so they are tried as well as one:
// two Tricks objects, and a Scan object with a Tricks object.
#include <gtest/gtest.h>

#include <objbase.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client_objects.h"
#include "com_support.h"
#include "scan_calls.h"
#include "temp_tree.h"
#include "threads.h"

namespace e2e {
namespace {

constexpr int kRounds = 300;
constexpr int kScanRounds = 120;
constexpr int kStallSeconds = 60;
constexpr int kTopDirs = 6, kSubDirs = 4, kFilesPerDir = 5;

// What one thread saw wrong, and how far it got.
struct Side {
  int wrong = 0;
  std::wstring first_wrong;

  void Expect(bool held, const std::wstring& what) {
    if (!held && wrong++ == 0) first_wrong = what;
  }
};

std::wstring Summary(const std::vector<std::wstring>& entries) {
  return std::to_wstring(entries.size()) + L" entries" + (entries.empty() ? L"" : L", first " + entries.front());
}

std::vector<std::wstring> Sorted(std::vector<std::wstring> entries) {
  std::sort(entries.begin(), entries.end());
  return entries;
}

// A thread of the host: in the multithreaded apartment, calling what it was handed, not what it made.
void AsHostThread(const std::function<void()>& work) {
  const HRESULT initialised = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  work();
  if (SUCCEEDED(initialised)) CoUninitialize();
}

class CallsFromOtherThreads : public testing::Test {
 protected:
  void SetUp() override {
    for (int top = 0; top < kTopDirs; ++top) {
      const std::wstring dir = L"d" + std::to_wstring(top);
      Fill(dir);
      for (int sub = 0; sub < kSubDirs; ++sub) Fill(dir + L"\\s" + std::to_wstring(sub));
    }
    // The listings as one thread alone makes them, on an object of its own.
    ComPtr<ITricksLayout> alone = NewTricks();
    ASSERT_TRUE(alone);
    Variant root(tree_.root()), filter(L"*"), result;
    ASSERT_EQ(S_OK, alone->DirScanRecursive(root.get(), result.out()));
    ASSERT_EQ(S_OK, alone->FileScanRecursive(root.get(), filter.get(), result.out()));
    dirs_ = Sorted(DirList(alone.Get()));
    files_ = FileList(alone.Get());
    ASSERT_EQ(static_cast<std::size_t>(kTopDirs * (1 + kSubDirs)), dirs_.size());
    ASSERT_EQ(dirs_.size() * kFilesPerDir, files_.size());
  }

  void Fill(const std::wstring& dir) {
    tree_.Dir(dir);
    for (int i = 0; i < kFilesPerDir; ++i) tree_.File(dir + L"\\f" + std::to_wstring(i) + L".txt", 1);
  }

  bool KnownDir(const std::wstring& path) const { return std::binary_search(dirs_.begin(), dirs_.end(), path); }

  TempTree tree_;
  std::vector<std::wstring> dirs_;   // sorted
  std::vector<std::wstring> files_;  // in listing order
};

// One thread walks the directories and empties DirList; the other lists every file, empties FileList
// and lists the top directories into DirList too. The walk may meet the top directories already
// listed (457, recorded and announced), so the sinks see only that failure; a sink's nested call runs
// while the other thread waits.
TEST_F(CallsFromOtherThreads, ListingsOfBothThreadsStayWhole) {
  const struct {
    const char* name;
    bool two_objects;
  } cases[] = {{"one object", false}, {"two objects made on one thread", true}};

  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    ComPtr<ITricksLayout> walker = NewTricks();
    ComPtr<ITricksLayout> lister = each.two_objects ? NewTricks() : walker;
    ASSERT_TRUE(walker && lister);
    int wrong_nested_answers = 0;
    std::vector<ComPtr<EventSink>> sinks;
    std::vector<std::unique_ptr<Connection>> connections;
    std::vector<ITricksLayout*> objects{walker.Get()};
    if (each.two_objects) objects.push_back(lister.Get());
    for (ITricksLayout* watched : objects) {
      ComPtr<EventSink> sink = Adopt(new EventSink(watched));
      const std::wstring file = files_.front();
      sink->on_event = [watched, file, &wrong_nested_answers](EventSink&) {
        Variant path(file);
        VARIANT_BOOL exists = VARIANT_FALSE;
        if (FAILED(watched->IsExists(path.get(), &exists)) || exists != VARIANT_TRUE) ++wrong_nested_answers;
      };
      connections.push_back(std::make_unique<Connection>(watched, sink.Get()));
      ASSERT_EQ(S_OK, connections.back()->advise_result());
      sinks.push_back(sink);
    }

    std::atomic<long> progress{0};
    Side walking, listing;
    const std::wstring root = tree_.root();
    RunOnThreadsWatched(
        {[&] {
           AsHostThread([&] {
             for (int round = 0; round < kRounds; ++round, ++progress) {
               Variant path(root), result;
               walking.Expect(walker->DirScanRecursive(path.get(), result.out()) == S_OK, L"DirScanRecursive failed");
               const std::vector<std::wstring> listed = Sorted(DirList(walker.Get()));
               walking.Expect(listed == dirs_, L"DirList: " + Summary(listed));
               walking.Expect(walker->CleanDirList(result.out()) == S_OK, L"CleanDirList failed");
             }
           });
         },
         [&] {
           AsHostThread([&] {
             for (int round = 0; round < kRounds; ++round, ++progress) {
               Variant path(root), filter(L"*"), result;
               listing.Expect(lister->FileScanRecursive(path.get(), filter.get(), result.out()) == S_OK,
                              L"FileScanRecursive failed");
               const std::vector<std::wstring> listed = FileList(lister.Get());
               listing.Expect(listed == files_, L"FileList: " + Summary(listed));
               listing.Expect(lister->CleanFileList(result.out()) == S_OK, L"CleanFileList failed");
               listing.Expect(lister->DirScanSimple(path.get(), result.out()) == S_OK, L"DirScanSimple failed");
             }
           });
         }},
        progress, kStallSeconds, "two threads calling objects of one thread");

    EXPECT_EQ(0, walking.wrong) << "first: " << testing::PrintToString(walking.first_wrong);
    EXPECT_EQ(0, listing.wrong) << "first: " << testing::PrintToString(listing.first_wrong);
    EXPECT_EQ(0, wrong_nested_answers);
    for (const ComPtr<EventSink>& sink : sinks) {
      EXPECT_EQ(0, sink->other_calls);
      EXPECT_EQ(std::vector<short>(sink->seen.size(), 457), sink->seen);
    }
  }
}

// One thread enumerates Finds of a Scan object and reads each entry's facts, leaving every fifth walk
// after ten entries; a Progress handler calls the object back meanwhile. The other thread either calls
// the same Scan object (connects and disconnects a sink of its own, changes Filter, is refused a Kind,
// reads ErrorNum and LastResults, and cancels every third walk once it is under way) or lists with a
// Tricks object made on the same thread. Each walk is whole: all the files of one Filter or the other,
// a part of them when cancelled or left.
TEST_F(CallsFromOtherThreads, AScanWalkStaysWholeWhileAnotherThreadCallsItsObjects) {
  const std::vector<std::wstring> every_file = Sorted(files_);
  std::vector<std::wstring> first_files;
  for (const std::wstring& file : every_file)
    if (file.size() > 7 && file.compare(file.size() - 7, 7, L"\\f0.txt") == 0) first_files.push_back(file);
  ASSERT_EQ(dirs_.size(), first_files.size());
  const std::wstring root = tree_.root();
  const std::wstring export_path = root + L".csv";

  enum class Other { kSameScan, kTricksOfTheSameThread };
  const struct {
    const char* name;
    Other other;
  } cases[] = {{"the same Scan object", Other::kSameScan},
               {"a Tricks object made on the same thread", Other::kTricksOfTheSameThread}};

  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    ComPtr<IScanLayout> scan = NewScan();
    ComPtr<ITricksLayout> tricks = NewTricks();
    ASSERT_TRUE(scan && tricks);
    // LastResults, as the other thread expects to read it throughout.
    Variant from(root), to(export_path);
    double rows = 0;
    ASSERT_EQ(S_OK, scan->WriteCsv(from.get(), to.get(), &rows));
    ASSERT_EQ(static_cast<double>(files_.size()), rows);
    DeleteFileW(export_path.c_str());
    ASSERT_EQ(S_OK, scan->put_ProgressInterval(Long(1).get()));
    ComPtr<ScanSink> sink = Adopt(new ScanSink);
    int wrong_nested_answers = 0;
    sink->on_progress = [&] {
      short number = -1;
      if (FAILED(scan->get_ErrorNum(&number)) || number != 0) ++wrong_nested_answers;
    };
    Connection connection(scan.Get(), sink.Get(), kIidScanEvents);
    ASSERT_EQ(S_OK, connection.advise_result());
    ComPtr<ScanSink> passing = Adopt(new ScanSink);  // connected and disconnected by the other thread

    std::atomic<long> progress{0};
    std::atomic<bool> walking{true};
    std::atomic<int> under_way{-1};  // the round whose walk has handed out its first entry
    int finished = 0, cancelled = 0, left = 0, cancels = 0;
    Side walker, other;
    RunOnThreadsWatched(
        {[&] {
           AsHostThread([&] {
             for (int round = 0; round < kScanRounds; ++round, ++progress) {
               ComPtr<IScanResultsLayout> results = Find(scan.Get(), root);
               if (!results) {
                 walker.Expect(false, L"Find failed");
                 continue;
               }
               ComPtr<IEnumVARIANT> entries = Enumeration(results.Get());
               const bool leave_early = round % 5 == 4;
               std::vector<std::wstring> seen;
               while (ComPtr<IScanEntryLayout> entry = Next(entries.Get())) {
                 const std::wstring path = PathOf(entry.Get());
                 Variant size;
                 DATE modified = 0;
                 walker.Expect(entry->get_Size(size.out()) == S_OK && size.type() == VT_I4 && size.value().lVal == 1,
                               L"Size of " + path);
                 walker.Expect(entry->get_Modified(&modified) == S_OK && modified > 0, L"Modified of " + path);
                 seen.push_back(path);
                 under_way = round;
                 if (leave_early && seen.size() == 10) break;
               }
               entries.Reset();  // Exit For: the walk ends here
               VARIANT_BOOL was_cancelled = VARIANT_FALSE, was_finished = VARIANT_FALSE;
               double files_found = -1;
               walker.Expect(results->get_Cancelled(&was_cancelled) == S_OK &&
                                 results->get_Finished(&was_finished) == S_OK &&
                                 results->get_FilesFound(&files_found) == S_OK,
                             L"the results' counts failed");
               walker.Expect(files_found == static_cast<double>(seen.size()),
                             L"FilesFound " + std::to_wstring(files_found));
               seen = Sorted(std::move(seen));
               const bool whole = seen == every_file || (each.other == Other::kSameScan && seen == first_files);
               if (was_cancelled || (leave_early && seen.size() == 10)) {
                 walker.Expect(was_finished == VARIANT_FALSE, L"a walk cut short is not Finished");
                 walker.Expect(std::includes(every_file.begin(), every_file.end(), seen.begin(), seen.end()),
                               L"a walk cut short: " + Summary(seen));
                 ++(was_cancelled ? cancelled : left);
               } else {
                 walker.Expect(was_finished == VARIANT_TRUE && whole, L"a whole walk: " + Summary(seen));
                 ++finished;
               }
             }
             walking = false;
           });
         },
         [&] {
           AsHostThread([&] {
             int last_cancelled = -1;
             for (long n = 0; walking; ++n, ++progress) {
               if (each.other == Other::kTricksOfTheSameThread) {
                 Variant path(root), result;
                 other.Expect(tricks->DirScanRecursive(path.get(), result.out()) == S_OK, L"DirScanRecursive failed");
                 const std::vector<std::wstring> listed = Sorted(DirList(tricks.Get()));
                 other.Expect(listed == dirs_, L"DirList: " + Summary(listed));
                 other.Expect(tricks->CleanDirList(result.out()) == S_OK, L"CleanDirList failed");
                 continue;
               }
               // Connected while the walk raises Progress, up to the next round.
               Connection connected(scan.Get(), passing.Get(), kIidScanEvents);
               other.Expect(connected.advise_result() == S_OK, L"Advise failed");
               const std::wstring filter = n % 2 ? L"f0.txt" : L"*";
               Variant written(filter);
               Bstr read;
               other.Expect(scan->put_Filter(written.get()) == S_OK && scan->get_Filter(read.out()) == S_OK &&
                                TextOf(read) == filter,
                            L"Filter " + TextOf(read));
               long kind = 0;
               other.Expect(
                   scan->put_Kind(Long(4).get()) == HRESULT(0x800A0005) && scan->get_Kind(&kind) == S_OK && kind == 1,
                   L"Kind " + std::to_wstring(kind));
               short number = -1;
               other.Expect(scan->get_ErrorNum(&number) == S_OK && number == 0, L"ErrorNum " + std::to_wstring(number));
               ComPtr<IDispatch> last;
               ComPtr<IScanResultsLayout> last_results;
               double exported = -1;
               other.Expect(scan->get_LastResults(&last) == S_OK && last &&
                                SUCCEEDED(last->QueryInterface(kIidScanResults, &last_results)) &&
                                last_results->get_FilesFound(&exported) == S_OK &&
                                exported == static_cast<double>(files_.size()),
                            L"LastResults.FilesFound " + std::to_wstring(exported));
               const int round = under_way;
               if (round % 3 == 0 && round != last_cancelled) {
                 other.Expect(scan->Cancel() == S_OK, L"Cancel failed");
                 last_cancelled = round;
                 ++cancels;
               }
             }
           });
         }},
        progress, kStallSeconds, each.name);

    EXPECT_EQ(0, walker.wrong) << "first: " << testing::PrintToString(walker.first_wrong);
    EXPECT_EQ(0, other.wrong) << "first: " << testing::PrintToString(other.first_wrong);
    EXPECT_EQ(0, wrong_nested_answers);
    for (const ComPtr<ScanSink>& each_sink : {sink, passing}) {
      EXPECT_EQ(0, each_sink->other_calls);
      EXPECT_TRUE(each_sink->failures.empty());
    }
    EXPECT_EQ(kScanRounds, finished + cancelled + left);
    EXPECT_GT(finished, 0);
    if (each.other == Other::kSameScan) {
      EXPECT_GT(cancelled, 0) << cancels << " cancels";
    }
  }
}

// One thread fills and empties DirList, or describes one file and then another, while the other
// reads the collection or the description it was handed beforehand, never calling the Tricks object.
// Every element read is whole; a position emptied meanwhile may fail.
TEST_F(CallsFromOtherThreads, ReadersOfTheListsAndTheItemSeeWholeValues) {
  const std::wstring short_name = tree_.Path(L"d0\\f0.txt");
  const std::wstring long_name = tree_.Path(L"a name long enough to need a buffer of its own, twice over.txt");
  tree_.File(L"a name long enough to need a buffer of its own, twice over.txt", 1234567);

  // What the reading thread is handed.
  struct Members {
    ComPtr<ICollectionLayout> dir_list;
    ComPtr<IItemDescLayout> this_item;
  };
  using Write = std::function<void(ITricksLayout*, Side&)>;
  using Read = std::function<void(const Members&, Side&)>;
  const Write walk_and_empty = [&](ITricksLayout* t, Side& side) {
    Variant path(tree_.root()), result;
    side.Expect(t->DirScanRecursive(path.get(), result.out()) == S_OK, L"DirScanRecursive failed");
    side.Expect(t->CleanDirList(result.out()) == S_OK, L"CleanDirList failed");
  };
  const struct {
    const char* name;
    Write write;
    Read read;
  } cases[] = {
      {"Count and Item of DirList", walk_and_empty,
       [&](const Members& members, Side& side) {
         ICollectionLayout* list = members.dir_list.Get();
         long count = -1;
         side.Expect(list->Count(&count) == S_OK && count >= 0 && count <= static_cast<long>(dirs_.size()),
                     L"Count " + std::to_wstring(count));
         for (long i = 1; i <= count; ++i) {
           VARIANT index;
           index.vt = VT_I4;
           index.lVal = i;
           Variant entry;
           if (SUCCEEDED(list->Item(&index, entry.out()))) side.Expect(KnownDir(TextOf(entry)), TextOf(entry));
         }
       }},
      {"For Each over DirList", walk_and_empty,
       [&](const Members& members, Side& side) {
         ComPtr<IUnknown> unknown;
         ComPtr<IEnumVARIANT> elements;
         if (FAILED(members.dir_list->NewEnum(&unknown)) || FAILED(unknown.As(&elements))) {
           side.Expect(false, L"no enumerator");
           return;
         }
         for (;;) {
           Variant entry;
           ULONG fetched = 0;
           if (elements->Next(1, entry.out(), &fetched) != S_OK || fetched != 1) break;
           side.Expect(KnownDir(TextOf(entry)), TextOf(entry));
         }
       }},
      {"ThisItem's FullName and ItemSize",
       [&](ITricksLayout* t, Side& side) {
         for (const std::wstring& name : {short_name, long_name}) {
           Variant path(name), result;
           side.Expect(t->GetProperties(path.get(), result.out()) == S_OK, L"GetProperties failed");
         }
       },
       [&](const Members& members, Side& side) {
         IItemDescLayout* item = members.this_item.Get();
         Variant name, size;
         side.Expect(item->get_FullName(name.out()) == S_OK, L"FullName failed");
         side.Expect(name.type() == VT_EMPTY || TextOf(name) == short_name || TextOf(name) == long_name,
                     L"FullName " + TextOf(name));
         side.Expect(item->get_ItemSize(size.out()) == S_OK, L"ItemSize failed");
         Variant size_text;
         if (size.type() != VT_EMPTY) {
           side.Expect(SUCCEEDED(VariantChangeType(size_text.out(), size.get(), 0, VT_BSTR)) &&
                           (TextOf(size_text) == L"1" || TextOf(size_text) == L"1234567"),
                       L"ItemSize " + TextOf(size_text));
         }
       }},
  };

  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    ComPtr<ITricksLayout> tricks = NewTricks();
    ASSERT_TRUE(tricks);
    Members members;
    ASSERT_EQ(S_OK, tricks->get_DirList(&members.dir_list));
    ASSERT_EQ(S_OK, tricks->get_ThisItem(&members.this_item));
    std::atomic<long> progress{0};
    std::atomic<bool> writing{true};
    Side writer, reader;
    int reads = 0;
    RunOnThreadsWatched(
        {[&] {
           AsHostThread([&] {
             for (int round = 0; round < kRounds; ++round, ++progress) each.write(tricks.Get(), writer);
             writing = false;
           });
         },
         [&] {
           AsHostThread([&] {
             for (; writing; ++progress, ++reads) each.read(members, reader);
           });
         }},
        progress, kStallSeconds, each.name);
    EXPECT_EQ(0, writer.wrong) << "first: " << testing::PrintToString(writer.first_wrong);
    EXPECT_EQ(0, reader.wrong) << "first: " << testing::PrintToString(reader.first_wrong);
    EXPECT_GT(reads, 0);
  }
}

// An object whose last Release calls the Tricks object back, as a script's object may.
class CallsBackWhenReleased final : public ClientObject<IDispatch> {
 public:
  CallsBackWhenReleased(ITricksLayout* tricks, std::atomic<long>& callbacks)
      : ClientObject(IID_IDispatch), tricks_(tricks), callbacks_(callbacks) {}
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  // A release that takes a moment, as a script's does, before it calls back.
  ~CallsBackWhenReleased() override {
    Sleep(1);
    short number = 0;
    if (tricks_->get_ErrorNum(&number) == S_OK) ++callbacks_;
  }
  ITricksLayout* tricks_;
  std::atomic<long>& callbacks_;
};

// One thread keeps storing a value whose release runs code of its own and taking it out again, our
// reference being its last, while the other thread lists into the same list or describes into the
// same item: a client object calling the Tricks object back, or a Scan enumeration (of a Scan object
// made on the same thread) ending its walk, added to FileList and removed; a client object put in
// ThisItem's FullName and replaced. The release never waits for the other thread's call while that
// call waits for the list or the item.
TEST_F(CallsFromOtherThreads, AValuesReleaseMayCallBackWhileAnotherThreadFillsItsList) {
  enum class Value { kClientObject, kScanEnumeration };
  const struct {
    const char* name;
    Value value;
    bool in_this_item;
  } cases[] = {{"a client object in FileList, calling the Tricks object back", Value::kClientObject, false},
               {"a Scan enumeration in FileList", Value::kScanEnumeration, false},
               {"a client object in ThisItem, calling the Tricks object back", Value::kClientObject, true}};

  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    ComPtr<ITricksLayout> tricks = NewTricks();
    ComPtr<IScanLayout> scan = NewScan();
    ASSERT_TRUE(tricks && scan);
    ComPtr<ICollectionLayout> file_list;
    ComPtr<IItemDescLayout> this_item;
    ASSERT_EQ(S_OK, tricks->get_FileList(&file_list));
    ASSERT_EQ(S_OK, tricks->get_ThisItem(&this_item));
    ComPtr<IScanResultsLayout> results = Find(scan.Get(), tree_.root());
    ASSERT_TRUE(results);
    // Made beforehand: making one is a call of the Scan object, which would wait for the other thread.
    std::vector<ComPtr<IUnknown>> enumerations(each.value == Value::kScanEnumeration ? kRounds : 0);
    for (ComPtr<IUnknown>& enumeration : enumerations) ASSERT_EQ(S_OK, results->NewEnum(&enumeration));
    std::atomic<long> progress{0}, callbacks{0};
    Side storing, filling;
    const std::wstring root = tree_.root();
    const std::wstring file = files_.front();
    RunOnThreadsWatched(
        {[&] {
           AsHostThread([&] {
             for (int round = 0; round < kRounds; ++round, ++progress) {
               Variant item;
               if (each.value == Value::kClientObject) {
                 V_VT(item.get()) = VT_DISPATCH;
                 V_DISPATCH(item.get()) = new CallsBackWhenReleased(tricks.Get(), callbacks);
               } else {
                 V_VT(item.get()) = VT_UNKNOWN;
                 V_UNKNOWN(item.get()) = enumerations[round].Detach();
               }
               if (each.in_this_item) {
                 storing.Expect(this_item->putref_FullName(item.get()) == S_OK, L"Set FullName failed");
                 item = Variant();  // the item's reference is the last
                 Variant text(L"replaced");
                 storing.Expect(this_item->put_FullName(text.get()) == S_OK, L"FullName failed");
                 continue;
               }
               Variant key(L"element"), absent;
               V_VT(absent.get()) = VT_ERROR;
               V_ERROR(absent.get()) = DISP_E_PARAMNOTFOUND;
               storing.Expect(file_list->Add(item.get(), key.get(), absent.get(), absent.get()) == S_OK,
                              L"Add failed");
               item = Variant();  // the list's reference is the last
               // The other thread's CleanFileList may have taken it out first.
               const HRESULT removed = file_list->Remove(key.get());
               storing.Expect(removed == S_OK || removed == HRESULT(0x800A0005), L"Remove failed");
             }
           });
         },
         [&] {
           AsHostThread([&] {
             for (int round = 0; round < kRounds; ++round, ++progress) {
               Variant path(root), filter(L"*"), described(file), result;
               if (each.in_this_item) {
                 filling.Expect(tricks->GetProperties(described.get(), result.out()) == S_OK, L"GetProperties failed");
                 continue;
               }
               filling.Expect(tricks->FileScanRecursive(path.get(), filter.get(), result.out()) == S_OK,
                              L"FileScanRecursive failed");
               filling.Expect(tricks->CleanFileList(result.out()) == S_OK, L"CleanFileList failed");
             }
           });
         }},
        progress, kStallSeconds, each.name);

    EXPECT_EQ(0, storing.wrong) << "first: " << testing::PrintToString(storing.first_wrong);
    EXPECT_EQ(0, filling.wrong) << "first: " << testing::PrintToString(filling.first_wrong);
    if (each.value == Value::kClientObject) {
      EXPECT_EQ(kRounds, callbacks.load()) << "every value was released, each calling back";
    }
  }
}

}  // namespace
}  // namespace e2e

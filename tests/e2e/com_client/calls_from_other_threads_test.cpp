// A host that breaks the apartment rule and calls objects through raw pointers from two threads at
// once. Whatever the timing, each call runs whole, as if the calls had come one after the other: no
// crash, no hang (a watchdog ends the run when the rounds stop moving), no listing mixed with another.
// Two objects made on one thread share that thread's file system, so they are tried as well as one.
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
#include "temp_tree.h"
#include "threads.h"

namespace e2e {
namespace {

constexpr int kRounds = 300;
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

}  // namespace
}  // namespace e2e

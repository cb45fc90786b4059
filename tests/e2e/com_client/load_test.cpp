// Load through the COM surface: a million FileList entries added by dispatch, enumerated and emptied;
// a hundred thousand objects made and released with the working set level and the library free to
// unload; ten thousand scans of one tree in one object growing nothing but its list.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "client_objects.h"
#include "library.h"
#include "temp_tree.h"

namespace e2e {
namespace {

SIZE_T WorkingSet() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.WorkingSetSize;
}

class Stopwatch {
 public:
  double Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  // Starts running on construction, so the place of the declaration decides what is timed. The
  // steady clock is not disturbed by changes to the system time.
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Takes sizes in bytes and divides by 2 to the 20th: 3145728 prints as 3.0 MiB.
void Report(const char* what, double seconds, SIZE_T before, SIZE_T after) {
  std::printf("[ load     ] %s: %.1f s, working set %.1f -> %.1f MiB\n", what, seconds, before / 1048576.0,
              after / 1048576.0);
}

// Growth allowed where nothing should grow: heap and allocator noise, not a per-object or per-scan leak.
constexpr SIZE_T kMargin = 2 * 1024 * 1024;

TEST(Load, MillionFileListEntriesByDispatchEnumeratedAndEmptied) {
  constexpr long kEntries = 1000000;
  ComPtr<ITricksLayout> tricks = NewTricks();
  ASSERT_TRUE(tricks);
  ComPtr<ICollectionLayout> list;
  ASSERT_EQ(S_OK, tricks->get_FileList(&list));
  OLECHAR name[] = L"Add";
  LPOLESTR names[] = {name};
  DISPID add = 0;
  // The name is resolved once, outside the timed loop, so the loop measures Invoke and not the
  // lookup.
  ASSERT_EQ(S_OK, list->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &add));

  Stopwatch clock;
  for (long i = 0; i < kEntries; ++i) {
    Variant item(L"C:\\load\\f" + std::to_wstring(i));
    // One positional argument and no named ones: key, before and after are simply left out.
    DISPPARAMS params{item.get(), nullptr, 1, 0};
    const HRESULT hr = list->Invoke(add, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    // Tested by hand so that the first refusal ends the test and names its index, instead of a
    // million assertions being evaluated.
    if (hr != S_OK) FAIL() << "Add " << i << " answered " << std::hex << hr;
  }
  const double added = clock.Seconds();
  ASSERT_EQ(kEntries, Count(list.Get()));

  ComPtr<IUnknown> unknown;
  ASSERT_EQ(S_OK, list->NewEnum(&unknown));
  ComPtr<IEnumVARIANT> enumerator;
  ASSERT_EQ(S_OK, unknown.As(&enumerator));
  long seen = 0;
  bool in_order = true;
  // Left uninitialized: Next fills the elements it reports as fetched, and the loop reads and
  // clears no others.
  VARIANT batch[1000];
  // The counter advances after the body, so element j of a batch is entry seen + j: in the third
  // batch seen is 2000 and j = 5 must be f2005. The break skips that step, so the total relies on
  // kEntries being a multiple of the batch size: 1000 full batches answer S_OK, then one more call
  // fetches nothing and ends the loop.
  for (ULONG fetched = 0;; seen += long(fetched)) {
    fetched = 0;
    const HRESULT hr = enumerator->Next(ULONG(std::size(batch)), batch, &fetched);
    for (ULONG j = 0; j < fetched; ++j) {
      if (batch[j].vt != VT_BSTR || std::wstring(batch[j].bstrVal) != L"C:\\load\\f" + std::to_wstring(seen + long(j)))
        in_order = false;
      // The strings fetched belong to the caller; without this a million of them would stay
      // allocated.
      VariantClear(&batch[j]);
    }
    if (hr != S_OK) break;
  }
  EXPECT_EQ(kEntries, seen);
  EXPECT_TRUE(in_order) << "every entry comes back in the order added";
  const double enumerated = clock.Seconds();

  Variant result;
  ASSERT_EQ(S_OK, tricks->CleanFileList(result.out()));
  EXPECT_EQ(0, Count(list.Get())) << "the same collection, emptied";
  // Both saved readings count from the same start, so each phase is the difference from the
  // reading before it.
  std::printf("[ load     ] 1,000,000 FileList entries: added %.1f s, enumerated %.1f s, emptied %.1f s\n", added,
              enumerated - added, clock.Seconds() - enumerated);
}

TEST(Load, HundredThousandObjectsLeaveTheWorkingSetLevelAndTheLibraryFree) {
  constexpr int kObjects = 100000;
  // From the class object itself: CoCreateInstance would spend most of the time in the registry.
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(S_OK, CoGetClassObject(kClsidTricks, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                   reinterpret_cast<void**>(factory.GetAddressOf())));
  // Both pointers go out of scope in each round, the list before the object that made it, so at
  // most one object is alive at a time.
  const auto make_and_release = [&](int count) {
    for (int i = 0; i < count; ++i) {
      ComPtr<ITricksLayout> tricks;
      if (factory->CreateInstance(nullptr, kIidTricks, reinterpret_cast<void**>(tricks.GetAddressOf())) != S_OK)
        return false;
      ComPtr<ICollectionLayout> list;  // a member object made on first use, released with the object
      if (tricks->get_DirList(&list) != S_OK) return false;
    }
    return true;
  };
  // Heaps and caches grow on first use. This warm-up moves that growth ahead of the first reading,
  // where it cannot be mistaken for a leak.
  ASSERT_TRUE(make_and_release(1000));  // the heap settles first
  const SIZE_T before = WorkingSet();
  Stopwatch clock;
  ASSERT_TRUE(make_and_release(kObjects));
  const SIZE_T after = WorkingSet();
  Report("100,000 Tricks objects", clock.Seconds(), before, after);
  // 2 MiB over 100,000 objects is about 21 bytes each, so losing even one small allocation per
  // object would go over the limit.
  EXPECT_LT(after, before + kMargin);

  // The class object is itself a reference into the DLL and has to go before the DLL is asked
  // whether it can unload.
  factory.Reset();
  // Loading a path that is already loaded yields the same module, so the export answers for the
  // very instance that made the objects, provided the registered file is the one at DllPath.
  Library library(DllPath());
  auto can_unload = library.Export<CanUnloadNowFunction>("DllCanUnloadNow");
  ASSERT_TRUE(can_unload);
  EXPECT_EQ(S_OK, can_unload()) << "an object outlived its last reference";
}

TEST(Load, TenThousandScansOfOneTreeGrowOnlyTheList) {
  constexpr int kScans = 10000;
  TempTree tree;
  tree.FillSample();
  ComPtr<ITricksLayout> tricks = NewTricks();
  ASSERT_TRUE(tricks);
  // A round succeeds only if the scan answers S_OK, the list then holds exactly 3 entries and the
  // cleaning answers S_OK. The fixed count also shows that entries of the round before are gone.
  const auto scan = [&] {
    Variant path(tree.root()), result;
    return tricks->DirScanRecursive(path.get(), result.out()) == S_OK && DirList(tricks.Get()).size() == 3 &&
           tricks->CleanDirList(result.out()) == S_OK;
  };
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(scan());
  const SIZE_T before = WorkingSet();
  Stopwatch clock;
  int good = 0;
  // Counts successes instead of asserting, so a bad round does not cut the measurement short.
  for (int i = 0; i < kScans; ++i) good += scan() ? 1 : 0;
  const SIZE_T after = WorkingSet();
  Report("10,000 scans with CleanDirList", clock.Seconds(), before, after);
  EXPECT_EQ(kScans, good);
  EXPECT_EQ(0, ErrorNum(tricks.Get())) << "nothing recorded";
  // Spread over 10,000 scans the margin is about 210 bytes each, less than a lost path or two per
  // scan would take.
  EXPECT_LT(after, before + kMargin);
}

}  // namespace
}  // namespace e2e

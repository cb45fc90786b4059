// Loads and unloads as a host that frees idle components makes them: the library is created by
// class, used, released and freed by CoFreeUnusedLibrariesEx, again and again. What the process holds
// afterwards (TLS slots, handles, memory) must be what it held before.
#include <gtest/gtest.h>

#include <objbase.h>

#include <cstdio>
#include <string>

#include "client_objects.h"
#include "process_resources.h"
#include "temp_tree.h"
#include "scan_layout.h"
#include "watch_layout.h"

namespace e2e {
namespace {

bool Loaded() { return GetModuleHandleW(DllPath().c_str()) != nullptr; }

// The platform may keep an idle library through one round of freeing before it lets it go.
bool FreeIdle() {
  for (int round = 0; round < 3 && Loaded(); ++round) CoFreeUnusedLibrariesEx(0, 0);
  return !Loaded();
}

short ErrorNumByName(ITricksLayout* tricks) {
  OLECHAR name[] = L"ErrorNum";
  LPOLESTR names[] = {name};
  DISPID id = 0;
  Variant value;
  DISPPARAMS none{};
  if (FAILED(tricks->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)) ||
      FAILED(tricks->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, value.out(), nullptr,
                            nullptr)) ||
      value.type() != VT_I2)
    return -1;
  return value.value().iVal;
}

// One load's use: the listings, a description, a failure announced to a connected sink, a call by
// name, an ItemDesc of the client's own, and if asked a call that fails with an error of the call
// itself (the overflow escaping, thrown inside the DLL); every reference released at the end. The step
// that did not give what it should, or "" for none.
std::string UseOnce(const TempTree& tree, bool escape) {
  ComPtr<ITricksLayout> tricks = NewTricks();
  ComPtr<IItemDescLayout> item = NewItemDesc();
  if (!tricks || !item) return "creation";
  ComPtr<EventSink> sink;
  sink.Attach(new EventSink(tricks.Get()));
  Connection connection(tricks.Get(), sink.Get());
  if (connection.advise_result() != S_OK) return "Advise";
  Variant dir(tree.root()), files_dir(tree.root()), filter(L"*.*"), described(tree.Path(L"A")),
      missing(tree.Path(L"none")), result;
  if (tricks->DirScanRecursive(dir.get(), result.out()) != S_OK || DirList(tricks.Get()).size() != 3)
    return "DirScanRecursive";
  if (tricks->FileScanRecursive(files_dir.get(), filter.get(), result.out()) != S_OK ||
      FileList(tricks.Get()).size() != 4)
    return "FileScanRecursive";
  if (tricks->GetProperties(described.get(), result.out()) != S_OK) return "GetProperties";
  if (tricks->DirScanSimple(missing.get(), result.out()) != S_OK || sink->events != 1) return "the failure event";
  if (ErrorNumByName(tricks.Get()) != 76) return "ErrorNum by name";
  if (tricks->putref_ThisItem(item.Get()) != S_OK) return "ThisItem";
  if (escape) {
    ComPtr<ClientCollection> list;
    list.Attach(new ClientCollection(E_FAIL));  // E_FAIL does not fit ErrorNum
    Variant again(tree.root());
    if (tricks->putref_DirList(list.Get()) != S_OK ||
        tricks->DirScanSimple(again.get(), result.out()) != HRESULT(0x800A0006))
      return "the escaping overflow";
  }
  return "";
}

// What `loads` loads, uses and unloads leave behind, after a few to let the platform settle.
struct Left {
  ProcessResources before, after;
};

void LoadUseAndUnload(const TempTree& tree, bool escape, int loads, Left& left) {
  const auto once = [&] {
    const std::string failed = UseOnce(tree, escape);
    return !failed.empty() ? failed : FreeIdle() ? "" : "unloading";
  };
  ASSERT_TRUE(FreeIdle()) << "an earlier test still holds an object of the library";
  for (int i = 0; i < 20; ++i) ASSERT_EQ("", once()) << "warm-up load " << i;
  left.before = ProcessResources::Now();
  for (int i = 0; i < loads; ++i) ASSERT_EQ("", once()) << "load " << i;
  left.after = ProcessResources::Now();
  const ProcessResources& b = left.before;
  const ProcessResources& a = left.after;
  std::printf("[ unload   ] %d loads%s: first free TLS slot %lu -> %lu, handles %zu -> %zu, heap %+.1f KiB, "
              "private %+.1f KiB, working set %+.1f KiB\n",
              loads, escape ? " with an escaping failure" : "", b.first_free_tls, a.first_free_tls, b.handles,
              a.handles, (double(a.heap_bytes) - double(b.heap_bytes)) / 1024,
              (double(a.private_bytes) - double(b.private_bytes)) / 1024,
              (double(a.working_set) - double(b.working_set)) / 1024);
}

constexpr int kLoads = 200;

void ExpectNoMemoryLeft(const Left& left) {
  EXPECT_LT(left.after.heap_bytes, left.before.heap_bytes + kMemoryMargin);
  EXPECT_LT(left.after.private_bytes, left.before.private_bytes + kMemoryMargin);
  EXPECT_LT(left.after.working_set, left.before.working_set + kMemoryMargin);
}

TEST(Unload, TwoHundredLoadsLeaveNoTlsSlotHandleOrMemoryBehind) {
  TempTree tree;
  tree.FillSample();
  Left left;
  LoadUseAndUnload(tree, false, kLoads, left);
  if (HasFatalFailure()) return;
  EXPECT_EQ(left.before.first_free_tls, left.after.first_free_tls);
  EXPECT_NE(0u, left.before.handles) << "the handles cannot be counted here";
  EXPECT_EQ(left.before.handles, left.after.handles);
  ExpectNoMemoryLeft(left);
}

// A throw makes the runtime's thread-local data and locks. The TLS slot, which hosts run out of, is
// freed; the locks' semaphores (one, two for 32-bit code) stay with the host, as docs/reliability.md says.
TEST(Unload, LoadsWithAnEscapingFailureLeaveNoTlsSlotOrMemoryBehind) {
  TempTree tree;
  tree.FillSample();
  Left left;
  LoadUseAndUnload(tree, true, kLoads, left);
  if (HasFatalFailure()) return;
  EXPECT_EQ(left.before.first_free_tls, left.after.first_free_tls);
  ExpectNoMemoryLeft(left);
}

// One watcher's life in a single-threaded apartment: started (with its window and the pool's wait for
// notices), a file handed out by Wait, then released. What it leaves, or "" for nothing.
std::string WatchOnce(const TempTree& tree, int round) {
  ComPtr<IWatchLayout> watch;
  if (CoCreateInstance(kClsidWatch, nullptr, CLSCTX_INPROC_SERVER, kIidWatch, &watch) != S_OK) return "creation";
  Variant settle(std::wstring(L"100")), root(tree.root());
  if (watch->put_SettleTime(settle.get()) != S_OK || watch->Start(root.get()) != S_OK) return "Start";
  tree.File(L"arrived" + std::to_wstring(round) + L".txt", 1);
  double added = 0;
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (added == 0 && GetTickCount64() < deadline) {
    Variant timeout(std::wstring(L"250"));
    ComPtr<IDispatch> results;
    ComPtr<IChangeResultsLayout> changes;
    if (watch->Wait(timeout.get(), &results) != S_OK || !results ||
        results->QueryInterface(kIidChangeResults, &changes) != S_OK || changes->get_Added(&added) != S_OK)
      return "Wait";
  }
  return added == 1 ? "" : "the file handed out";
}

// In a process of its own: the platform's pool threads that served the watches end in their own time,
// which the other unload tests, counting the process's handles, would see.
TEST(UnloadAfterWatch, TheLibraryUnloadsAfterTheLastWatcherIsReleasedWithNoThreadOfOursLeft) {
  TempTree tree;
  ASSERT_TRUE(FreeIdle()) << "an earlier test still holds an object of the library";
  for (int round = 0; round < 20; ++round) {
    ASSERT_EQ("", WatchOnce(tree, round)) << round;
    ASSERT_TRUE(FreeIdle()) << "round " << round << ": the library stays loaded";
  }
}

}  // namespace
}  // namespace e2e

// Unloads that race the last release, as a host's idle loop makes them: another thread frees the
// library the moment DllCanUnloadNow allows it, after a walk that read ahead on the library's worker
// threads; and a last release made under the loader lock (a plug-in's DllMain or static destructor).
// Neither may crash or stall, and the library must go once nothing holds it.
#include <gtest/gtest.h>

#include <objbase.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>

#include "com_support.h"
#include "library.h"
#include "process_resources.h"
#include "temp_tree.h"
#include "threads.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// No release or unload here may take longer; the platform's own take a few milliseconds at most.
constexpr double kStallMs = 100;
// 200 measured, after 20 to let the platform settle.
constexpr int kSettlingRounds = 20;
constexpr int kRounds = kSettlingRounds + 200;

// 8 directories of 4 each: 40, more than a walk reads before its workers join in.
constexpr std::size_t kDirectories = 40;
void FillWide(const TempTree& tree) {
  for (int i = 0; i < 8; ++i) {
    const std::wstring top = L"T" + std::to_wstring(i);
    tree.Dir(top);
    for (int j = 0; j < 4; ++j) tree.Dir(top + L"\\S" + std::to_wstring(j));
  }
}

std::size_t ThreadsOfThisProcess() {
  FileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  std::size_t threads = 0;
  for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++threads;
  return threads;
}

// The pool's threads end on their own, soon after the library has gone.
bool ThreadsDownTo(std::size_t count, DWORD ms) {
  for (const ULONGLONG end = GetTickCount64() + ms; ThreadsOfThisProcess() > count; Sleep(1))
    if (GetTickCount64() > end) return false;
  return true;
}

bool LoadedNow() { return GetModuleHandleW(DllPath().c_str()) != nullptr; }

// The library leaves the process once the last callback of its workers has returned.
bool GoneWithin(DWORD ms) {
  for (const ULONGLONG end = GetTickCount64() + ms; LoadedNow(); Sleep(1))
    if (GetTickCount64() > end) return false;
  return true;
}

// A Tricks object of `module`, made through its class object, that has walked `tree`; null when a
// step failed.
ComPtr<ITricksLayout> WalkedTricks(HMODULE module, const TempTree& tree) {
  const auto get_class_object =
      reinterpret_cast<GetClassObjectFunction>(reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
  ComPtr<IClassFactory> factory;
  ComPtr<ITricksLayout> tricks;
  if (!get_class_object || FAILED(get_class_object(kClsidTricks, IID_IClassFactory, &factory)) ||
      FAILED(factory->CreateInstance(nullptr, kIidTricks, &tricks)))
    return nullptr;
  Variant dir(tree.root()), result;
  if (tricks->DirScanRecursive(dir.get(), result.out()) != S_OK || DirList(tricks.Get()).size() != kDirectories)
    return nullptr;
  return tricks;
}

// One load raced: the walk and the last release on one thread, the host's idle loop freeing the
// library on another the moment DllCanUnloadNow allows it.
struct Race {
  bool made = false;
  double release_ms = 0;  // the last Release
  double free_ms = 0;     // the FreeLibrary after S_OK
  double early_ms = 0;    // how long S_OK came before the last Release had returned (0: after)
};

Race RaceOnce(const TempTree& tree, bool report_threads) {
  const std::size_t threads_before = ThreadsOfThisProcess();
  HMODULE module = LoadLibraryW(DllPath().c_str());
  const auto can_unload =
      reinterpret_cast<CanUnloadNowFunction>(reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
  Race race;
  if (!can_unload) return race;
  std::atomic<bool> walked{false};
  Clock::time_point allowed, released, freed;
  RunOnThreads({
      [&] {  // the host's idle loop
        while (!walked) Sleep(0);
        while (can_unload() != S_OK) {
        }
        allowed = Clock::now();
        FreeLibrary(module);
        freed = Clock::now();
      },
      [&] {  // the thread that made, used and lets go of the last object
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ComPtr<ITricksLayout> tricks = WalkedTricks(module, tree);
        race.made = tricks != nullptr;
        if (race.made && report_threads)
          std::printf("[ unload   ] threads: %zu before the load, %zu after the walk\n", threads_before,
                      ThreadsOfThisProcess());
        walked = true;
        const Clock::time_point start = Clock::now();
        tricks.Reset();
        released = Clock::now();
        race.release_ms = MillisecondsBetween(start, released);
        CoUninitialize();
      },
  });
  race.free_ms = MillisecondsBetween(allowed, freed);
  race.early_ms = std::max(0.0, MillisecondsBetween(allowed, released));
  return race;
}

TEST(Unload, FreedTheMomentItMayBeWhileItsLastReleaseReturnsTwoHundredTimes) {
  TempTree tree;
  FillWide(tree);
  ASSERT_TRUE(GoneWithin(5000)) << "an earlier test still holds the library";
  const std::size_t threads_at_start = ThreadsOfThisProcess();
  Race worst;
  ProcessResources before;
  for (int round = 0; round < kRounds; ++round) {
    if (round == kSettlingRounds) {
      ASSERT_TRUE(ThreadsDownTo(threads_at_start, 5000)) << "the workers' threads did not end";
      before = ProcessResources::Now();
    }
    const Race race = RaceOnce(tree, round == 0);
    ASSERT_TRUE(race.made) << "round " << round;
    // A stall is the same in every round after it: the first one ends the test.
    ASSERT_LT(race.release_ms, kStallMs) << "round " << round << ": S_OK came " << race.early_ms
                                         << " ms before the last Release returned";
    ASSERT_LT(race.free_ms, kStallMs) << "round " << round;
    ASSERT_TRUE(GoneWithin(5000)) << "round " << round << ": the library stayed loaded";
    worst.release_ms = std::max(worst.release_ms, race.release_ms);
    worst.free_ms = std::max(worst.free_ms, race.free_ms);
    worst.early_ms = std::max(worst.early_ms, race.early_ms);
  }
  ASSERT_TRUE(ThreadsDownTo(threads_at_start, 5000)) << "the workers' threads did not end";
  const ProcessResources after = ProcessResources::Now();
  std::printf("[ unload   ] %d racing unloads: longest last Release %.2f ms, FreeLibrary %.2f ms; S_OK at most "
              "%.3f ms before the Release returned; first free TLS slot %lu -> %lu, handles %zu -> %zu, heap "
              "%+.1f KiB, private %+.1f KiB\n",
              kRounds - kSettlingRounds, worst.release_ms, worst.free_ms, worst.early_ms, before.first_free_tls,
              after.first_free_tls, before.handles, after.handles,
              (double(after.heap_bytes) - double(before.heap_bytes)) / 1024,
              (double(after.private_bytes) - double(before.private_bytes)) / 1024);
  // The workers' threads, their pool and what each load made go with the library.
  EXPECT_EQ(before.first_free_tls, after.first_free_tls);
  EXPECT_EQ(before.handles, after.handles);
  EXPECT_LT(after.heap_bytes, before.heap_bytes + kMemoryMargin);
  EXPECT_LT(after.private_bytes, before.private_bytes + kMemoryMargin);
}

// The loader's own lock, as DllMain runs under it; ntdll exports the calls on Windows and Wine alike.
class LoaderLockHeld {
 public:
  LoaderLockHeld() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    lock_ = reinterpret_cast<Lock>(reinterpret_cast<void*>(GetProcAddress(ntdll, "LdrLockLoaderLock")));
    unlock_ = reinterpret_cast<Unlock>(reinterpret_cast<void*>(GetProcAddress(ntdll, "LdrUnlockLoaderLock")));
    held_ = lock_ && unlock_ && lock_(0, nullptr, &cookie_) == 0;
  }
  ~LoaderLockHeld() {
    if (held_) unlock_(0, cookie_);
  }
  LoaderLockHeld(const LoaderLockHeld&) = delete;
  LoaderLockHeld& operator=(const LoaderLockHeld&) = delete;
  bool held() const { return held_; }

 private:
  using Lock = LONG(NTAPI*)(ULONG, ULONG*, ULONG_PTR*);
  using Unlock = LONG(NTAPI*)(ULONG, ULONG_PTR);
  Lock lock_ = nullptr;
  Unlock unlock_ = nullptr;
  ULONG_PTR cookie_ = 0;
  bool held_ = false;
};

TEST(Unload, ALastReleaseUnderTheLoaderLockReturnsAtOnce) {
  TempTree tree;
  FillWide(tree);
  ASSERT_TRUE(GoneWithin(5000)) << "an earlier test still holds the library";
  double worst = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    HMODULE module = LoadLibraryW(DllPath().c_str());
    ASSERT_NE(module, nullptr);
    ComPtr<ITricksLayout> tricks = WalkedTricks(module, tree);
    ASSERT_TRUE(tricks);
    double release_ms = 0;
    {
      const LoaderLockHeld lock;
      ASSERT_TRUE(lock.held());
      const Clock::time_point start = Clock::now();
      tricks.Reset();
      release_ms = MillisecondsBetween(start, Clock::now());
    }
    worst = std::max(worst, release_ms);
    FreeLibrary(module);
    ASSERT_LT(release_ms, kStallMs);
    ASSERT_TRUE(GoneWithin(5000)) << "the library stayed loaded";
  }
  std::printf("[ unload   ] last Release under the loader lock: at most %.2f ms\n", worst);
}

}  // namespace
}  // namespace e2e

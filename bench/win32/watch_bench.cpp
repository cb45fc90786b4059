// The Watch object under a burst: a tree of `files` entries watched (the memory the watch holds per
// entry), then `files` new files written into its root by another thread as fast as the platform takes
// them while this one waits; every one must be handed out, each once, and the time from a file's last
// write to its change is measured against SettleTime + 250 ms (median).
// Usage: watch_bench <empty directory> [files] [settle ms]

#include <windows.h>
#include <objbase.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "automation/shared/interfaces.h"
#include "identity/guids.h"
#include "late_bound.h"

using Microsoft::WRL::ComPtr;
using pallwick::automation::IChange;
using pallwick::automation::IChangeResults;
using pallwick::automation::IWatch;
using pallwick::win32::Variant;

namespace {

void Check(HRESULT result, const wchar_t* what) {
  if (FAILED(result)) bench::Fail(what, result);
}

// CREATE_ALWAYS truncates a file left from an earlier run, and share mode 0 keeps others from
// opening it until the handle is closed.
void Touch(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) bench::Fail(L"CreateFileW " + path, HRESULT_FROM_WIN32(GetLastError()));
  DWORD written = 0;
  WriteFile(file, "x", 1, &written, nullptr);
  CloseHandle(file);
}

// Shared by wmain and the writer thread through a plain pointer, so it has to outlive that thread.
struct Burst {
  std::wstring root;
  std::vector<ULONGLONG> written;  // when each file was written
};

// The vector has its full size before the thread starts and is not resized, so the waiting thread
// may read its size meanwhile. The index also goes into the file name, which is how wmain gets
// from a reported path back to the time stored here.
DWORD WINAPI WriteBurst(void* context) {
  auto& burst = *static_cast<Burst*>(context);
  for (std::size_t i = 0; i < burst.written.size(); ++i) {
    Touch(burst.root + L"\\b" + std::to_wstring(i) + L".dat");
    // Taken once Touch has closed the file, so creating and writing it do not count towards the
    // latency.
    burst.written[i] = GetTickCount64();
  }
  return 0;
}

Variant Long(long value) {
  Variant v;
  V_VT(v.get()) = VT_I4;
  V_I4(v.get()) = value;
  return v;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: watch_bench <empty directory> [files] [settle ms]\n");
    return 2;
  }
  const std::wstring root = argv[1];
  const int files = argc > 2 ? _wtoi(argv[2]) : 10000;
  const long settle = argc > 3 ? _wtol(argv[3]) : 1000;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  {
    // The enclosing block ends before CoUninitialize, so the interface pointers in it are released
    // while COM is still initialised. These files exist before Start, and their "held\h" paths
    // cannot match the "\b" prefix of the burst.
    CreateDirectoryW((root + L"\\held").c_str(), nullptr);
    for (int i = 0; i < files; ++i) Touch(root + L"\\held\\h" + std::to_wstring(i) + L".dat");
    ComPtr<IWatch> watch;
    Check(CoCreateInstance(pallwick::kClsidWatch, nullptr, CLSCTX_INPROC_SERVER, pallwick::kIidWatch, &watch),
          L"CoCreateInstance");
    Variant settle_time = Long(settle), no_rescans = Long(0), where(root);
    Check(watch->put_SettleTime(settle_time.get()), L"SettleTime");
    Check(watch->put_RescanInterval(no_rescans.get()), L"RescanInterval");
    const unsigned long long heap_before = bench::HeapInUse();
    Check(watch->Start(where.get()), L"Start");
    const unsigned long long heap_after = bench::HeapInUse();

    Burst burst{root, std::vector<ULONGLONG>(static_cast<std::size_t>(files), 0)};
    HANDLE writer = CreateThread(nullptr, 0, &WriteBurst, &burst, 0, nullptr);
    if (!writer) bench::Fail(L"CreateThread", HRESULT_FROM_WIN32(GetLastError()));
    std::map<std::wstring, int> seen;
    std::vector<std::pair<std::size_t, ULONGLONG>> handed;  // which file, and when
    // Five minutes in milliseconds: a change that never arrives ends the loop with a smaller count
    // instead of hanging the run.
    const ULONGLONG deadline = GetTickCount64() + 300000;
    while (handed.size() < burst.written.size() && GetTickCount64() < deadline) {
      Variant timeout = Long(500);
      ComPtr<IDispatch> results;
      Check(watch->Wait(timeout.get(), &results), L"Wait");
      ComPtr<IChangeResults> changes;
      Check(results->QueryInterface(pallwick::kIidChangeResults, &changes), L"ChangeResults");
      ComPtr<IUnknown> unknown;
      Check(changes->NewEnum(&unknown), L"_NewEnum");
      ComPtr<IEnumVARIANT> each;
      Check(unknown->QueryInterface(IID_IEnumVARIANT, &each), L"IEnumVARIANT");
      // One time for the whole batch, taken before it is unpacked, so reading the earlier changes
      // does not lengthen the latency of the later ones.
      const ULONGLONG now = GetTickCount64();
      for (;;) {
        Variant element;
        ULONG fetched = 0;
        if (each->Next(1, element.out(), &fetched) != S_OK || fetched != 1) break;
        ComPtr<IChange> change;
        Check(element.value().pdispVal->QueryInterface(pallwick::kIidChange, &change), L"Change");
        BSTR path = nullptr;
        Check(change->get_Path(&path), L"Path");
        // The length comes from the BSTR itself, and the text is copied before the string is
        // freed.
        const std::wstring text(path, SysStringLen(path));
        SysFreeString(path);
        const std::wstring prefix = root + L"\\b";
        // Only the first sight of a burst file enters handed, so its size counts distinct files; a
        // repeat just raises the count in seen, which turns the "each once" answer to NO. With
        // root C:\w the prefix is 6 characters, and C:\w\b17.dat leaves "17.dat", which _wtoi
        // reads as 17.
        if (++seen[text] == 1 && text.starts_with(prefix))
          handed.emplace_back(static_cast<std::size_t>(_wtoi(text.c_str() + prefix.size())), now);
      }
    }
    // Needed after a timeout too: the thread uses burst, and its times are read below.
    WaitForSingleObject(writer, INFINITE);
    CloseHandle(writer);
    std::vector<double> latencies;
    // Subtracted as doubles because a change can be handed out before its time is stored: 1000
    // against 1016 gives -16, where unsigned arithmetic would wrap.
    for (const auto& [file, at] : handed) latencies.push_back(static_cast<double>(at) - static_cast<double>(burst.written[file]));
    std::sort(latencies.begin(), latencies.end());
    const bool once = std::all_of(seen.begin(), seen.end(), [](const auto& one) { return one.second == 1; });
    // The upper middle for an even count, such as index 5000 of 10000; -1 stands for no changes
    // and fails the target test below.
    const double median = latencies.empty() ? -1 : latencies[latencies.size() / 2];
    // Whatever Start allocates is spread over the files, fixed costs included, so a small count
    // raises the figure: 480,000 bytes over 10,000 files is 48.0.
    const double per_entry = static_cast<double>(heap_after - heap_before) / files;
    std::printf("handed out %zu of %d, each once: %s\n", latencies.size(), files, once ? "yes" : "NO");
    std::printf("last write to change, median %.0f ms (target %ld ms): %s\n", median, settle + 250,
                median >= 0 && median <= settle + 250 ? "PASS" : "MISS");
    std::printf("held per entry %.1f B (target 48 B): %s\n", per_entry, per_entry <= 48 ? "PASS" : "MISS");
  }
  CoUninitialize();
  return 0;
}

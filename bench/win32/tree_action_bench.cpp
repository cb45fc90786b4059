// Pallwick.Scan's tree actions driven from C++ through IDispatch, as dispatch_bench drives the other
// calls: the object made and the names looked up before the clock starts, the call alone timed.
//   tree_action_bench.exe copy <source> <destination>
//   tree_action_bench.exe delete <root>
// Prints "seconds=<s> files=<FilesDone> skipped=<FilesSkipped> bytes=<BytesDone> failed=<Failures.Count>
// peak_idle=<bytes> peak=<bytes>", the peaks being the process's peak working set with the object made
// and idle, and after the call.

#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "late_bound.h"
#include "stopwatch.h"

namespace {

using bench::LateBound;
using bench::Variant;

std::string Number(const LateBound& object, const wchar_t* name) {
  const std::wstring text = bench::TextForm(object.Get(name));
  return std::string(text.begin(), text.end());
}

int TimeAction(const std::wstring& action, const std::wstring& root, const wchar_t* destination) {
  const LateBound scan = LateBound::Create(L"Pallwick.Scan");
  const DISPID id = scan.Id(destination ? L"CopyTree" : L"DeleteTree");
  Variant from(root);
  Variant to(destination ? destination : L"");
  const unsigned long long peak_idle = bench::PeakWorkingSet();

  const bench::Stopwatch watch;
  Variant results = destination ? scan.Call(id, {from.value(), to.value()}) : scan.Call(id, {from.value()});
  const double seconds = watch.Seconds();
  const unsigned long long peak = bench::PeakWorkingSet();

  if (results.value().vt != VT_DISPATCH) bench::Fail(action + L" results", E_NOINTERFACE);
  const LateBound counts(bench::ComPtr<IDispatch>(results.value().pdispVal));
  std::printf("seconds=%.6f files=%s skipped=%s bytes=%s failed=%s peak_idle=%llu peak=%llu\n", seconds,
              Number(counts, L"FilesDone").c_str(), Number(counts, L"FilesSkipped").c_str(),
              Number(counts, L"BytesDone").c_str(), Number(counts.Member(L"Failures"), L"Count").c_str(), peak_idle,
              peak);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  int status = 2;
  if (argc == 4 && std::wcscmp(argv[1], L"copy") == 0)
    status = TimeAction(argv[1], argv[2], argv[3]);
  else if (argc == 3 && std::wcscmp(argv[1], L"delete") == 0)
    status = TimeAction(argv[1], argv[2], nullptr);
  else
    std::fputs("usage: tree_action_bench copy <source> <destination>\n"
               "       tree_action_bench delete <root>\n",
               stderr);
  CoUninitialize();
  return status;
}

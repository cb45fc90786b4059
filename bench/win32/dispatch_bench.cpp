// Pallwick.Tricks driven from C++ through IDispatch, each figure timed around the operation alone
// (object creation and name look-up stay outside), one fresh object per measurement.
//   dispatch_bench.exe call <Method> <directory> [filter]
//     prints "seconds=<s> result=<list count, or ThisItem.ItemSize> peak_idle=<bytes> peak=<bytes>
//     heap_idle=<bytes> heap=<bytes>"; the peaks are the process's peak working set before and after
//     the call, the heaps what its heaps hold allocated then. A file listing also prints
//     "foreach=<s> characters=<n>": For Each over the whole FileList, reading every path.
//   dispatch_bench.exe scan <directory>
//     For Each over Pallwick.Scan's Find of <directory>, reading each entry's Path, Size and Modified,
//     as a script does; prints "seconds=<s> result=<entries> peak_idle=<bytes> peak=<bytes>", the idle
//     peak taken with the object made.
//   dispatch_bench.exe csv <directory> <file>
//     Pallwick.Scan's WriteCsv of <directory> into <file>; prints the same, the rows as the result.
//   dispatch_bench.exe collections <entries>
//     DirList.Add of <entries> keyed paths, For Each over them, RemoveFromDirList of the half that
//     holds "\drop\", and on a second object CleanDirList of <entries>; prints each time and the
//     counts that show every operation did its work.

#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "late_bound.h"
#include "stopwatch.h"

namespace {

using bench::LateBound;
using bench::Variant;

// The digits of a count or of ItemSize, without the blank ItemSize starts with.
std::string Digits(const std::wstring& text) {
  const std::size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return {};
  return std::string(text.begin() + static_cast<std::ptrdiff_t>(first), text.end());
}

// The list a method fills, or its description member.
const wchar_t* ResultMember(const std::wstring& method) {
  if (method.starts_with(L"Dir")) return L"DirList";
  if (method.starts_with(L"File")) return L"FileList";
  return L"ThisItem";
}


std::vector<Variant> Paths(long entries) {
  std::vector<Variant> paths;
  paths.reserve(static_cast<std::size_t>(entries));
  for (long i = 0; i < entries; ++i)
    paths.emplace_back(std::wstring(i % 2 ? L"C:\\bench\\list\\drop\\entry " : L"C:\\bench\\list\\keep\\entry ") +
                       std::to_wstring(i));
  return paths;
}

void AddAll(const LateBound& list, const std::vector<Variant>& paths) {
  const DISPID add = list.Id(L"Add");
  for (const Variant& path : paths) list.Call(add, {path.value(), path.value()});
}

// Hands each element of `enumerator` to `read`, one element per step, as a script's For Each asks for
// them.
template <class Read>
long EnumerateEach(const Variant& enumerator, Read&& read) {
  if (enumerator.value().vt != VT_UNKNOWN && enumerator.value().vt != VT_DISPATCH)
    bench::Fail(L"_NewEnum", E_NOINTERFACE);
  bench::ComPtr<IEnumVARIANT> items;
  if (HRESULT result = enumerator.value().punkVal->QueryInterface(IID_IEnumVARIANT,
                                                                  reinterpret_cast<void**>(items.GetAddressOf()));
      FAILED(result))
    bench::Fail(L"IEnumVARIANT", result);
  long seen = 0;
  for (;;) {
    Variant item;
    ULONG fetched = 0;
    if (items->Next(1, item.get(), &fetched) != S_OK || fetched != 1) break;
    read(item.value());
    ++seen;
  }
  return seen;
}

// The same over a list's own enumeration.
template <class Read>
long ForEach(const LateBound& list, Read read) {
  return EnumerateEach(list.Invoke(DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET), read);
}

long EnumerateAll(const LateBound& list) {
  return ForEach(list, [](const VARIANT&) {});
}

int TimeOneCall(const std::wstring& method, const std::wstring& directory, const wchar_t* filter) {
  const LateBound tricks = LateBound::Create(L"Pallwick.Tricks");
  const DISPID id = tricks.Id(method.c_str());
  Variant path(directory);
  Variant pattern(filter ? filter : L"");
  const unsigned long long peak_idle = bench::PeakWorkingSet();
  const unsigned long long heap_idle = bench::HeapInUse();

  const bench::Stopwatch watch;
  if (filter)
    tricks.Call(id, {bench::ByRef(path), bench::ByRef(pattern)});
  else
    tricks.Call(id, {bench::ByRef(path)});
  const double seconds = watch.Seconds();

  const unsigned long long peak = bench::PeakWorkingSet();
  const unsigned long long heap = bench::HeapInUse();
  const LateBound member = tricks.Member(ResultMember(method));
  const Variant result = member.Get(method == L"GetProperties" ? L"ItemSize" : L"Count");
  std::printf("seconds=%.6f result=%s peak_idle=%llu peak=%llu heap_idle=%llu heap=%llu",
              seconds, Digits(bench::TextForm(result)).c_str(), peak_idle, peak, heap_idle, heap);
  if (method.starts_with(L"File")) {
    unsigned long long characters = 0;
    const bench::Stopwatch reading;
    ForEach(member, [&](const VARIANT& item) {
      if (item.vt == VT_BSTR) characters += SysStringLen(item.bstrVal);
    });
    std::printf(" foreach=%.6f characters=%llu", reading.Seconds(), characters);
  }
  std::printf("\n");
  return 0;
}

int TimeScan(const std::wstring& directory, const wchar_t* csv) {
  const LateBound scan = LateBound::Create(L"Pallwick.Scan");
  const DISPID find = scan.Id(csv ? L"WriteCsv" : L"Find");
  Variant root(directory);
  Variant file(csv ? csv : L"");
  const unsigned long long peak_idle = bench::PeakWorkingSet();

  const bench::Stopwatch watch;
  long result = 0;
  if (csv) {
    result = static_cast<long>(std::wcstod(bench::TextForm(scan.Call(find, {root.value(), file.value()})).c_str(),
                                           nullptr));
  } else {
    const LateBound results(bench::ComPtr<IDispatch>(scan.Call(find, {root.value()}).value().pdispVal));
    DISPID path = 0, size = 0, modified = 0;
    result = EnumerateEach(results.Invoke(DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET), [&](const VARIANT& item) {
      const LateBound entry(bench::ComPtr<IDispatch>(item.pdispVal));
      if (!path) {
        path = entry.Id(L"Path");
        size = entry.Id(L"Size");
        modified = entry.Id(L"Modified");
      }
      for (DISPID id : {path, size, modified}) entry.Invoke(id, DISPATCH_PROPERTYGET);
    });
  }
  const double seconds = watch.Seconds();

  std::printf("seconds=%.6f result=%ld peak_idle=%llu peak=%llu\n", seconds, result, peak_idle,
              bench::PeakWorkingSet());
  return 0;
}

long CountOf(const LateBound& list) { return std::wcstol(bench::TextForm(list.Get(L"Count")).c_str(), nullptr, 10); }

int TimeCollections(long entries) {
  const std::vector<Variant> paths = Paths(entries);

  const LateBound tricks = LateBound::Create(L"Pallwick.Tricks");
  const LateBound list = tricks.Member(L"DirList");
  bench::Stopwatch watch;
  AddAll(list, paths);
  const double add = watch.Seconds();
  const long added = CountOf(list);

  watch = bench::Stopwatch();
  const long enumerated = EnumerateAll(list);
  const double for_each = watch.Seconds();

  Variant text(L"\\drop\\");
  const DISPID remove_id = tricks.Id(L"RemoveFromDirList");
  watch = bench::Stopwatch();
  tricks.Call(remove_id, {bench::ByRef(text)});
  const double remove = watch.Seconds();
  const long kept = CountOf(list);

  const LateBound second = LateBound::Create(L"Pallwick.Tricks");
  const LateBound second_list = second.Member(L"DirList");
  AddAll(second_list, paths);
  const DISPID clean_id = second.Id(L"CleanDirList");
  watch = bench::Stopwatch();
  second.Call(clean_id);
  const double clean = watch.Seconds();
  const long left = CountOf(second_list);

  std::printf("add=%.6f foreach=%.6f remove=%.6f clean=%.6f added=%ld enumerated=%ld kept=%ld left=%ld\n", add,
              for_each, remove, clean, added, enumerated, kept, left);
  return 0;
}

int Usage() {
  std::fputs("usage: dispatch_bench call <Method> <directory> [filter]\n"
             "       dispatch_bench scan <directory>\n"
             "       dispatch_bench csv <directory> <file>\n"
             "       dispatch_bench collections <entries>\n",
             stderr);
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  int status = 0;
  if (argc >= 4 && std::wcscmp(argv[1], L"call") == 0)
    status = TimeOneCall(argv[2], argv[3], argc >= 5 ? argv[4] : nullptr);
  else if (argc >= 3 && std::wcscmp(argv[1], L"scan") == 0)
    status = TimeScan(argv[2], nullptr);
  else if (argc >= 4 && std::wcscmp(argv[1], L"csv") == 0)
    status = TimeScan(argv[2], argv[3]);
  else if (argc >= 3 && std::wcscmp(argv[1], L"collections") == 0)
    status = TimeCollections(std::wcstol(argv[2], nullptr, 10));
  else
    status = Usage();
  CoUninitialize();
  return status;
}

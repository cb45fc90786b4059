// "What changed since last time" from C++ through IDispatch, each figure timed around the call alone.
//   changes_bench.exe snapshot <directory> <file>
//     Pallwick.Scan's WriteSnapshot of <directory> into <file>; prints "seconds=<s> result=<entries>
//     bytes=<snapshot size> peak_idle=<bytes> peak=<bytes>".
//   changes_bench.exe changes <directory> <file> <per mille>
//     writes the snapshot (untimed, in another process), changes <per mille> of the files (a quarter each modified, added
//     beside, removed, renamed), then times Changes(<file>) and a For Each over its results reading each
//     change's Kind and Path; prints "seconds=<s> result=<changes> peak_idle=<bytes> peak=<bytes>", the
//     idle peak taken with the object made. The tree is put back as it was afterwards.

#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "late_bound.h"
#include "stopwatch.h"

namespace {

using bench::LateBound;
using bench::Variant;

// Reads the thread's last error, so it has to follow the platform call directly; another call in
// between could replace the code reported.
void Check(bool done, const std::wstring& what) {
  if (!done) bench::Fail(what, HRESULT_FROM_WIN32(GetLastError()));
}

// Every file below `directory`, in the order the platform lists them.
void FilesBelow(const std::wstring& directory, std::vector<std::wstring>& files) {
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW((directory + L"\\*").c_str(), &data);
  // A directory that can't be listed adds no files and does not end the run.
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = data.cFileName;
    // In a do-while, continue goes to the condition, so the search still moves on. Without this
    // test the recursion would enter the same directory, or its parent, again and again.
    if (name == L"." || name == L"..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      FilesBelow(directory + L"\\" + name, files);
    else
      files.push_back(directory + L"\\" + name);
  } while (FindNextFileW(search, &data));
  FindClose(search);
}

FILETIME WrittenAt(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  Check(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data), path);
  return data.ftLastWriteTime;
}

void SetWritten(const std::wstring& path, FILETIME time) {
  // Asking only for the right to write attributes is enough for SetFileTime, and OPEN_EXISTING
  // keeps a wrong path from creating a file.
  HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  Check(file != INVALID_HANDLE_VALUE, path);
  // The two nulls leave the creation and last access times as they are.
  Check(SetFileTime(file, nullptr, nullptr, &time), path);
  CloseHandle(file);
}

std::string Content(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  Check(file != INVALID_HANDLE_VALUE, path);
  std::string bytes(64 * 1024, '\0');
  DWORD read = 0;
  Check(ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr), path);
  CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

void Write(const std::wstring& path, const std::string& bytes) {
  // CREATE_NEW fails when the path exists, so a file already in the tree is not overwritten; the
  // run ends instead.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  Check(file != INVALID_HANDLE_VALUE, path);
  DWORD written = 0;
  Check(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr), path);
  CloseHandle(file);
}

// What the changes did, to be undone.
struct Churn {
  std::vector<std::pair<std::wstring, FILETIME>> modified;  // the time it had
  std::vector<std::wstring> added;
  struct Removed {
    std::wstring path;
    std::string content;
    FILETIME written;
  };
  std::vector<Removed> removed;
  std::vector<std::pair<std::wstring, std::wstring>> moved;  // from, to

  // Each file gets at most one kind of change, so the four lists do not depend on each other.
  // Within a removed file the order matters: writing the content sets a new time, so the old time
  // goes on last.
  void Undo() {
    for (const auto& [path, time] : modified) SetWritten(path, time);
    for (const std::wstring& path : added) Check(DeleteFileW(path.c_str()), path);
    for (const Removed& file : removed) {
      Write(file.path, file.content);
      SetWritten(file.path, file.written);
    }
    for (const auto& [from, to] : moved) Check(MoveFileW(to.c_str(), from.c_str()), to);
  }
};

// Picks files at an even step and gives them the four kinds in turn. With 10 per mille the step is
// 100, so files 0, 100, 200 and 300 are modified, added beside, removed and renamed, and file 400
// starts again. The division rounds down: 300 per mille gives a step of 3, every third file.
Churn Change(const std::vector<std::wstring>& files, long per_mille) {
  Churn churn;
  if (per_mille <= 0) return churn;
  const std::size_t step = 1000 / static_cast<std::size_t>(per_mille);
  for (std::size_t i = 0, kind = 0; i < files.size(); i += step, ++kind) {
    const std::wstring& path = files[i];
    switch (kind % 4) {
      case 0: {
        const FILETIME was = WrittenAt(path);
        // A FILETIME is two 32-bit halves; joining them in a 64-bit integer lets the subtraction
        // borrow from the high half. The unit is 100 nanoseconds, so a day is 86,400 times
        // 10,000,000.
        ULARGE_INTEGER earlier{{was.dwLowDateTime, was.dwHighDateTime}};
        earlier.QuadPart -= 864000000000ull;  // a day back, as a restore from a backup does
        SetWritten(path, FILETIME{earlier.LowPart, earlier.HighPart});
        churn.modified.emplace_back(path, was);
        break;
      }
      case 1:
        Write(path + L".new", "n");
        churn.added.push_back(path + L".new");
        break;
      case 2:
        // Content and time must be taken before the delete, as Undo has no other source for them.
        // Braces evaluate left to right, and reading leaves the last write time alone.
        churn.removed.push_back({path, Content(path), WrittenAt(path)});
        Check(DeleteFileW(path.c_str()), path);
        break;
      case 3:
        // A rename keeps the last write time, so undoing it takes only the move back.
        Check(MoveFileW(path.c_str(), (path + L".moved").c_str()), path);
        churn.moved.emplace_back(path, path + L".moved");
        break;
    }
  }
  return churn;
}

// Goes through the text form, so it takes whichever numeric type the call returned. A Boolean
// becomes "-1" or "0" and can be tested against zero; text that doesn't start with a number gives
// 0.
double Number(const Variant& value) { return std::wcstod(bench::TextForm(value).c_str(), nullptr); }

int TimeSnapshot(const std::wstring& directory, const std::wstring& file) {
  const LateBound scan = LateBound::Create(L"Pallwick.Scan");
  const DISPID write = scan.Id(L"WriteSnapshot");
  Variant root(directory), path(file);
  // Taken after the object is made and the name resolved, so the difference to the final peak
  // belongs to the call.
  const unsigned long long peak_idle = bench::PeakWorkingSet();
  const bench::Stopwatch watch;
  const double entries = Number(scan.Call(write, {root.value(), path.value()}));
  const double seconds = watch.Seconds();
  WIN32_FILE_ATTRIBUTE_DATA data;
  Check(GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data), file);
  std::printf("seconds=%.6f result=%.0f bytes=%llu peak_idle=%llu peak=%llu\n", seconds, entries,
              (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow, peak_idle,
              bench::PeakWorkingSet());
  return 0;
}

// The snapshot written by another run of this program, so that this process's peak is the comparison's.
void SnapshotElsewhere(const std::wstring& directory, const std::wstring& file) {
  wchar_t self[MAX_PATH];
  Check(GetModuleFileNameW(nullptr, self, MAX_PATH) > 0, L"GetModuleFileNameW");
  std::wstring command = L"\"" + std::wstring(self) + L"\" snapshot \"" + directory + L"\" \"" + file + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, hence the writable buffer. The null
  // environment hands this process's own to the child, so PALLWICK_BENCH_DLL selects the same DLL
  // there.
  Check(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process),
        command);
  WaitForSingleObject(process.hProcess, INFINITE);
  // Starts as a failure, so an exit code that can't be read also ends the run.
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (status != 0) bench::Fail(command, E_FAIL);
}

int TimeChanges(const std::wstring& directory, const std::wstring& file, long per_mille) {
  SnapshotElsewhere(directory, file);
  const LateBound scan = LateBound::Create(L"Pallwick.Scan");
  Variant path(file);
  std::vector<std::wstring> files;
  // The whole list is gathered before the first change, so files added or renamed by Change are
  // not picked again.
  FilesBelow(directory, files);
  Churn churn = Change(files, per_mille);
  const DISPID changes = scan.Id(L"Changes");
  const unsigned long long peak_idle = bench::PeakWorkingSet();

  const bench::Stopwatch watch;
  // The ComPtr takes its own reference, which keeps the results alive after the temporary Variant
  // releases its one at the end of this statement.
  const LateBound results(bench::ComPtr<IDispatch>(scan.Call(changes, {path.value()}).value().pdispVal));
  bench::ComPtr<IEnumVARIANT> each;
  const Variant enumerator = results.Invoke(DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
  if (FAILED(enumerator.value().punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(each.GetAddressOf()))))
    bench::Fail(L"IEnumVARIANT", E_NOINTERFACE);
  long told = 0;
  DISPID kind = 0, where = 0;
  for (Variant change; each->Next(1, change.out(), nullptr) == S_OK; ++told) {
    const LateBound one(bench::ComPtr<IDispatch>(change.value().pdispVal));
    // Zero marks the ids as not yet looked up. They are resolved on the first change and reused
    // for the rest, so name look-up is paid once.
    if (!kind) {
      kind = one.Id(L"Kind");
      where = one.Id(L"Path");
    }
    // The values are dropped; only the cost of fetching them, as a script would, counts.
    one.Invoke(kind, DISPATCH_PROPERTYGET);
    one.Invoke(where, DISPATCH_PROPERTYGET);
  }
  const double seconds = watch.Seconds();
  // Read before Undo, whose file contents and handles must not count towards the comparison's
  // peak.
  const unsigned long long peak = bench::PeakWorkingSet();
  const bool finished = Number(results.Get(L"Finished")) != 0;

  // Comes only after the enumeration and the Finished query, so the results never see the tree
  // being put back.
  churn.Undo();
  // An incomplete comparison stays visible in the figure: 40 changes print as
  // "result=40-unfinished".
  std::printf("seconds=%.6f result=%ld%s peak_idle=%llu peak=%llu\n", seconds, told, finished ? "" : "-unfinished",
              peak_idle, peak);
  return 0;
}

int Usage() {
  std::fputs("usage: changes_bench snapshot <directory> <file>\n"
             "       changes_bench changes <directory> <file> <per mille>\n",
             stderr);
  return 2;
}

}  // namespace

// Returns 2 for wrong arguments, while a failed step exits with 1. The COM objects live inside the
// Time functions, so they are released before CoUninitialize.
int wmain(int argc, wchar_t** argv) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  int status = 0;
  if (argc == 4 && std::wcscmp(argv[1], L"snapshot") == 0)
    status = TimeSnapshot(argv[2], argv[3]);
  else if (argc == 5 && std::wcscmp(argv[1], L"changes") == 0)
    status = TimeChanges(argv[2], argv[3], std::wcstol(argv[4], nullptr, 10));
  else
    status = Usage();
  CoUninitialize();
  return status;
}

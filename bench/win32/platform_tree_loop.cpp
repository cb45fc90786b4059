// The platform's floor for the tree actions: what a C++ program written against the platform alone
// does to copy or delete a tree, file by file.
//   platform_tree_loop.exe copy <source> <destination> <threads>
//     walks <source> (FindFirstFileExW), makes each directory under <destination> as it is reached,
//     then copies every file with CopyFileExW, the files dealt out to <threads> plain threads in turn
//     (1: the calling thread alone).
//   platform_tree_loop.exe delete <root>
//     walks <root> and deletes every file with DeleteFileW as it is listed; directories stay, as
//     DeleteTree leaves them with its default settings.
// Prints "seconds=<s> files=<n> bytes=<n> failed=<n>", the walk included in the time, as the tree
// actions walk too.

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "stopwatch.h"
#include "platform/win32/raii.h"

namespace {

using pallwick::win32::FindHandle;

struct Tally {
  long long files = 0;
  unsigned long long bytes = 0;
  std::atomic<long long> failed{0};
};

// Calls `file(path relative to root, data)` for each file and `directory(relative path)` for each
// directory below `root`, a directory before what it holds.
template <class File, class Directory>
void Walk(const std::wstring& root, const std::wstring& relative, File&& file, Directory&& directory, Tally& tally) {
  WIN32_FIND_DATAW data;
  const std::wstring here = relative.empty() ? root : root + L'\\' + relative;
  FindHandle find(FindFirstFileExW((here + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH));
  if (!find) {
    ++tally.failed;
    return;
  }
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = relative.empty() ? name : relative + L'\\' + name;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      directory(path);
      Walk(root, path, file, directory, tally);
    } else {
      ++tally.files;
      tally.bytes += (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
      file(path);
    }
  } while (FindNextFileW(find.get(), &data));
}

void CopyAll(const std::wstring& source, const std::wstring& destination, const std::vector<std::wstring>& files,
             std::size_t first, std::size_t step, Tally& tally) {
  for (std::size_t i = first; i < files.size(); i += step) {
    if (!CopyFileExW((source + L'\\' + files[i]).c_str(), (destination + L'\\' + files[i]).c_str(), nullptr, nullptr,
                     nullptr, 0))
      ++tally.failed;
  }
}

// One thread's files: every step-th from first.
struct Share {
  const std::wstring* source;
  const std::wstring* destination;
  const std::vector<std::wstring>* files;
  std::size_t first, step;
  Tally* tally;
};

DWORD WINAPI CopyShare(void* argument) {
  const Share& share = *static_cast<Share*>(argument);
  CopyAll(*share.source, *share.destination, *share.files, share.first, share.step, *share.tally);
  return 0;
}

int Copy(const std::wstring& source, const std::wstring& destination, unsigned threads) {
  Tally tally;
  std::vector<std::wstring> files;
  const bench::Stopwatch watch;
  if (!CreateDirectoryW(destination.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) ++tally.failed;
  Walk(
      source, L"", [&](const std::wstring& path) { files.push_back(path); },
      [&](const std::wstring& path) {
        if (!CreateDirectoryW((destination + L'\\' + path).c_str(), nullptr)) ++tally.failed;
      },
      tally);
  if (threads <= 1) {
    CopyAll(source, destination, files, 0, 1, tally);
  } else {
    // Plain platform threads: this toolchain's standard library has none of its own.
    std::vector<Share> shares;
    for (unsigned t = 0; t < threads; ++t) shares.push_back({&source, &destination, &files, t, threads, &tally});
    std::vector<HANDLE> workers;
    for (Share& share : shares) {
      HANDLE worker = CreateThread(nullptr, 0, CopyShare, &share, 0, nullptr);
      if (!worker) {
        std::fprintf(stderr, "CreateThread failed: %lu\n", GetLastError());
        return 1;
      }
      workers.push_back(worker);
    }
    WaitForMultipleObjects(static_cast<DWORD>(workers.size()), workers.data(), TRUE, INFINITE);
    for (HANDLE worker : workers) CloseHandle(worker);
  }
  const double seconds = watch.Seconds();
  std::printf("seconds=%.6f files=%lld bytes=%llu failed=%lld\n", seconds, tally.files, tally.bytes,
              tally.failed.load());
  return 0;
}

int Delete(const std::wstring& root) {
  Tally tally;
  const bench::Stopwatch watch;
  Walk(
      root, L"",
      [&](const std::wstring& path) {
        if (!DeleteFileW((root + L'\\' + path).c_str())) ++tally.failed;
      },
      [](const std::wstring&) {}, tally);
  const double seconds = watch.Seconds();
  std::printf("seconds=%.6f files=%lld bytes=%llu failed=%lld\n", seconds, tally.files, tally.bytes,
              tally.failed.load());
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 5 && std::wcscmp(argv[1], L"copy") == 0)
    return Copy(argv[2], argv[3], static_cast<unsigned>(std::wcstoul(argv[4], nullptr, 10)));
  if (argc == 3 && std::wcscmp(argv[1], L"delete") == 0) return Delete(argv[2]);
  std::fputs("usage: platform_tree_loop copy <source> <destination> <threads>\n"
             "       platform_tree_loop delete <root>\n",
             stderr);
  return 2;
}

// The platform's floor: a walk of a tree with nothing but FindFirstFileExW (basic information, large
// fetch) and FindNextFileW, the least any listing of the same tree has to ask of the file system.
//   raw_walk.exe <directory> [recursive|one-level]
// Prints "seconds=<s> dirs=<n> files=<n>", timed around the walk only.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "stopwatch.h"

namespace {

class FindHandle {
 public:
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  ~FindHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

struct Counts {
  long long directories = 0;
  long long files = 0;
};

bool IsDotEntry(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

// `directory` is extended in place for each descent and restored afterwards.
void Walk(std::wstring& directory, bool recursive, Counts& counts) {
  const std::size_t length = directory.size();
  directory += L"\\*";
  WIN32_FIND_DATAW data;
  FindHandle search(FindFirstFileExW(directory.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH));
  directory.resize(length);
  if (!search.valid()) return;
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (IsDotEntry(data.cFileName)) continue;
      ++counts.directories;
      if (recursive) {
        directory += L'\\';
        directory += data.cFileName;
        Walk(directory, recursive, counts);
        directory.resize(length);
      }
    } else {
      ++counts.files;
    }
  } while (FindNextFileW(search.get(), &data));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fputs("usage: raw_walk <directory> [recursive|one-level]\n", stderr);
    return 2;
  }
  const bool recursive = argc < 3 || std::wcscmp(argv[2], L"one-level") != 0;
  std::wstring directory = argv[1];
  Counts counts;
  const bench::Stopwatch watch;
  Walk(directory, recursive, counts);
  const double seconds = watch.Seconds();
  std::printf("seconds=%.6f dirs=%lld files=%lld\n", seconds, counts.directories, counts.files);
  return 0;
}

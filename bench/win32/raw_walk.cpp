// The platform's floor: a walk of a tree with nothing but FindFirstFileExW (basic information, large
// fetch) and FindNextFileW, the least any listing of the same tree has to ask of the file system.
//   raw_walk.exe <directory> [recursive|one-level|two-pass|facts]
// "two-pass" first collects every directory of the tree, then lists "*.*" in each of them for its
// files: the floor of a recursive file listing that finishes the tree before listing any file.
// "facts" walks recursively and, for each file, makes its full path and takes its size and its last
// write time as a local date from the listing: what a scan hands out with each entry.
// Prints "seconds=<s> dirs=<n> files=<n>", timed around the walk only.

#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "stopwatch.h"
#include "platform/win32/raii.h"

namespace {

using pallwick::win32::FindHandle;

struct Counts {
  long long directories = 0;
  long long files = 0;
  double bytes = 0;    // with facts: the sizes, and the dates, summed so that nothing is left unread
  double dates = 0;
  std::size_t path_characters = 0;
};

// What a scan's entry holds of a listed file, taken from the listing.
void ReadFacts(const std::wstring& directory, const WIN32_FIND_DATAW& data, Counts& counts) {
  const std::wstring path = directory + L'\\' + data.cFileName;
  counts.path_characters += path.size();
  counts.bytes += static_cast<double>((static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
  FILETIME local;
  SYSTEMTIME time;
  DATE date = 0;
  if (FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, &time))
    SystemTimeToVariantTime(&time, &date);
  counts.dates += date;
}

bool IsDotEntry(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

// `directory` is extended in place for each descent and restored afterwards; `found`, when given,
// receives every directory below it.
void Walk(std::wstring& directory, bool recursive, Counts& counts, std::vector<std::wstring>* found = nullptr,
          bool facts = false) {
  const std::size_t length = directory.size();
  directory += L"\\*";
  WIN32_FIND_DATAW data;
  FindHandle search(FindFirstFileExW(directory.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH));
  directory.resize(length);
  if (!search) return;
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (IsDotEntry(data.cFileName)) continue;
      ++counts.directories;
      if (recursive) {
        directory += L'\\';
        directory += data.cFileName;
        if (found) found->push_back(directory);
        Walk(directory, recursive, counts, found, facts);
        directory.resize(length);
      }
    } else if (!found) {
      ++counts.files;
      if (facts) ReadFacts(directory, data, counts);
    }
  } while (FindNextFileW(search.get(), &data));
}

void ListFiles(const std::wstring& directory, Counts& counts) {
  WIN32_FIND_DATAW data;
  FindHandle search(FindFirstFileExW((directory + L"\\*.*").c_str(), FindExInfoBasic, &data,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!search) return;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++counts.files;
  } while (FindNextFileW(search.get(), &data));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fputs("usage: raw_walk <directory> [recursive|one-level|two-pass|facts]\n", stderr);
    return 2;
  }
  const std::wstring mode = argc < 3 ? L"recursive" : argv[2];
  std::wstring directory = argv[1];
  Counts counts;
  const bench::Stopwatch watch;
  if (mode == L"two-pass") {
    std::vector<std::wstring> directories{directory};
    Walk(directory, true, counts, &directories);
    for (const std::wstring& each : directories) ListFiles(each, counts);
  } else {
    Walk(directory, mode != L"one-level", counts, nullptr, mode == L"facts");
  }
  const double seconds = watch.Seconds();
  std::printf("seconds=%.6f dirs=%lld files=%lld\n", seconds, counts.directories, counts.files);
  return 0;
}

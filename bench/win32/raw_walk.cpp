// The platform's floor: a walk of a tree with nothing but FindFirstFileExW (basic information, large
// fetch) and FindNextFileW, the least any listing of the same tree has to ask of the file system.
//   raw_walk.exe <directory> [recursive|one-level|two-pass|facts|split N]
// "two-pass" first collects every directory of the tree, then lists "*.*" in each of them for its
// files: the floor of a recursive file listing that finishes the tree before listing any file.
// "facts" walks recursively and, for each file, makes its full path and takes its size and its last
// write time as a local date from the listing: what a scan hands out with each entry.
// "split N" walks recursively on N plain threads sharing one stack of directories to list: each lists
// a directory and pushes its sub-directories, in no particular order. With one thread it is the plain
// walk with a lock around the stack; the curve over N is how far the platform reads in parallel.
// Prints "seconds=<s> dirs=<n> files=<n>", timed around the walk only.

#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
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

// The split walk's shared state: the directories not listed yet, and how many threads are listing
// one (which may push more); a thread ends when both are none.
class SplitWalk {
 public:
  explicit SplitWalk(std::wstring root) { pending_.push_back(std::move(root)); }

  Counts Run(int threads) {
    std::vector<HANDLE> handles;
    for (int i = 1; i < threads; ++i)
      if (HANDLE thread = CreateThread(nullptr, 0, &SplitWalk::Serve, this, 0, nullptr)) handles.push_back(thread);
    Work();
    for (HANDLE thread : handles) {
      WaitForSingleObject(thread, INFINITE);
      CloseHandle(thread);
    }
    return counts_;
  }

 private:
  static DWORD WINAPI Serve(void* walk) {
    static_cast<SplitWalk*>(walk)->Work();
    return 0;
  }

  void Work() {
    Counts mine;
    std::vector<std::wstring> found;
    AcquireSRWLockExclusive(&lock_);
    for (;;) {
      while (pending_.empty() && listing_ > 0) SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
      if (pending_.empty()) break;
      std::wstring directory = std::move(pending_.back());
      pending_.pop_back();
      ++listing_;
      ReleaseSRWLockExclusive(&lock_);
      List(directory, mine, found);
      AcquireSRWLockExclusive(&lock_);
      --listing_;
      for (std::wstring& each : found) pending_.push_back(std::move(each));
      found.clear();
      WakeAllConditionVariable(&changed_);
    }
    counts_.directories += mine.directories;
    counts_.files += mine.files;
    ReleaseSRWLockExclusive(&lock_);
  }

  static void List(const std::wstring& directory, Counts& counts, std::vector<std::wstring>& found) {
    WIN32_FIND_DATAW data;
    FindHandle search(FindFirstFileExW((directory + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                       nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!search) return;
    do {
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (IsDotEntry(data.cFileName)) continue;
        ++counts.directories;
        found.push_back(directory + L'\\' + data.cFileName);
      } else {
        ++counts.files;
      }
    } while (FindNextFileW(search.get(), &data));
  }

  SRWLOCK lock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE changed_ = CONDITION_VARIABLE_INIT;
  std::vector<std::wstring> pending_;
  int listing_ = 0;
  Counts counts_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fputs("usage: raw_walk <directory> [recursive|one-level|two-pass|facts|split N]\n", stderr);
    return 2;
  }
  const std::wstring mode = argc < 3 ? L"recursive" : argv[2];
  std::wstring directory = argv[1];
  const int threads = mode == L"split" && argc > 3 ? static_cast<int>(std::wcstol(argv[3], nullptr, 10)) : 0;
  if (mode == L"split" && (threads < 1 || threads > 64)) {
    std::fputs("raw_walk: split wants a number of threads, 1 to 64\n", stderr);
    return 2;
  }
  Counts counts;
  const bench::Stopwatch watch;
  if (threads > 0) {
    counts = SplitWalk(directory).Run(threads);
  } else if (mode == L"two-pass") {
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

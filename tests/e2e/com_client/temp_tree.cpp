#include "temp_tree.h"

#include <windows.h>

#include "win32_support/raii.h"

#include <atomic>
#include <string>

namespace e2e {

namespace {

using pallwick::win32::FileHandle;
using pallwick::win32::FindHandle;


void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW entry;
  FindHandle find(FindFirstFileW((path + L"\\*").c_str(), &entry));
  if (find) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring child = path + L"\\" + name;
      SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(child);
      else
        DeleteFileW(child.c_str());
    } while (FindNextFileW(find.get(), &entry));
  }
  RemoveDirectoryW(path.c_str());
}

}  // namespace

TempTree::TempTree() {
  static std::atomic<int> counter{0};
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  root_ = std::wstring(temp) + L"pallwick-client-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
          std::to_wstring(++counter);
  RemoveTree(root_);
  CreateDirectoryW(root_.c_str(), nullptr);
}

TempTree::~TempTree() { RemoveTree(root_); }

void TempTree::Dir(const std::wstring& relative) const { CreateDirectoryW(Path(relative).c_str(), nullptr); }

void TempTree::File(const std::wstring& relative, std::size_t size) const {
  FileHandle file(CreateFileW(Path(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  const std::string bytes(size, 'x');
  DWORD written = 0;
  WriteFile(file.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

void TempTree::FillSample() const {
  File(L"a.txt", 10);
  File(L"b.log", 5);
  Dir(L"A");
  File(L"A\\a1.txt", 3);
  Dir(L"A\\A1");
  File(L"A\\A1\\deep.txt", 7);
  Dir(L"B");
}

}  // namespace e2e

/*
 * Builds and deletes real directories through Win32 calls, with names joined to the root by Path
 * and put in long form by Native. The constructor clears whatever already has the chosen name
 * before creating the root, and the destructor uses the same RemoveAll. Steps that build or read a
 * file go through Check and throw on failure, while removal ignores its results, so a file that
 * can't be deleted raises nothing during cleanup.
 */
#include "support/temp_tree.h"

#include <winioctl.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

#include "platform/win32/raii.h"
#include "platform/win32/wide_path.h"

namespace pallwick::win32::testing {

namespace {
// GetLastError holds only the thread's latest error, so this must directly follow the call it
// checks.
void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + " failed, error " + std::to_string(GetLastError()));
}

// Deletes depth first, since RemoveDirectoryW takes only an empty directory. If nothing has this
// name, the search handle is empty, the loop is skipped and the last calls fail unnoticed, which
// the constructor relies on.
void RemoveAll(const std::wstring& native) {
  WIN32_FIND_DATAW data;
  FindHandle find(FindFirstFileW((native + L"\\*").c_str(), &data));
  for (bool more = static_cast<bool>(find); more; more = FindNextFileW(find.get(), &data)) {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring child = native + L"\\" + name;
    // A read-only file can't be deleted until the attribute is cleared. The directory test below
    // still works, as it uses the attributes the search returned.
    SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      RemoveAll(child);
    else
      DeleteFileW(child.c_str());
  }
  // The open search holds a handle to the directory, which would keep it from being removed, so it
  // is closed first.
  find = FindHandle();
  SetFileAttributesW(native.c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryW(native.c_str());
}
}  // namespace

std::wstring Native(const Text& path) { return L"\\\\?\\" + Wide(path); }

namespace {
Text TempFolder() {
  // The first call returns the size with the terminator, the second the length without it. For
  // "C:\Temp\" that is 9 and then 8, and dropping the separator leaves 7 characters.
  std::wstring temp(GetTempPathW(0, nullptr), L'\0');
  temp.resize(GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()));
  temp.pop_back();  // the separator it ends in
  return Narrow(temp);
}
}  // namespace

TempTree::TempTree() : TempTree(TempFolder()) {}

TempTree::TempTree(const Text& parent) {
  // The process id separates test programs running side by side, the counter the trees within one
  // of them.
  static std::atomic<unsigned> counter{0};
  root_ = parent + u"\\pallwick-" + Narrow(std::to_wstring(GetCurrentProcessId())) + u"-" +
          Narrow(std::to_wstring(counter++));
  RemoveAll(Native(root_));
  Check(CreateDirectoryW(Native(root_).c_str(), nullptr), "CreateDirectoryW");
}

TempTree::~TempTree() { RemoveAll(Native(root_)); }

Text TempTree::Path(std::u16string_view relative) const {
  return relative.empty() ? root_ : root_ + u"\\" + Text(relative);
}

void TempTree::File(std::u16string_view relative, std::string_view content, DWORD attributes) const {
  FileHandle file(CreateFileW(Native(Path(relative)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  Check(static_cast<bool>(file), "CreateFileW");
  DWORD written = 0;
  Check(WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr),
        "WriteFile");
  // This needs only attribute access, so the handle still open without sharing doesn't block it.
  // Zero keeps the normal attributes.
  if (attributes) Check(SetFileAttributesW(Native(Path(relative)).c_str(), attributes), "SetFileAttributesW");
}

void TempTree::Dir(std::u16string_view relative, DWORD attributes) const {
  // Only the last level is made, so parents have to be created first.
  Check(CreateDirectoryW(Native(Path(relative)).c_str(), nullptr), "CreateDirectoryW");
  if (attributes) Check(SetFileAttributesW(Native(Path(relative)).c_str(), attributes), "SetFileAttributesW");
}

void TempTree::Sparse(std::u16string_view relative, std::int64_t length) const {
  FileHandle file(CreateFileW(Native(Path(relative)).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  Check(static_cast<bool>(file), "CreateFileW");
  DWORD returned = 0;
  // Wine 8 accepts the request; on a file system without holes the extension below still works
  // where the disk has room.
  DeviceIoControl(file.get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
  LARGE_INTEGER end;
  end.QuadPart = length;
  // Moving the pointer to `length` and setting the end there gives the file its size without
  // writing data.
  Check(SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN), "SetFilePointerEx");
  Check(SetEndOfFile(file.get()), "SetEndOfFile");
}

std::string TempTree::Content(std::u16string_view relative) const {
  FileHandle file(CreateFileW(Native(Path(relative)).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr));
  Check(static_cast<bool>(file), "CreateFileW");
  // One read of at most 4096 bytes, so a longer file comes back cut to that length.
  std::string content(4096, '\0');
  DWORD read = 0;
  Check(ReadFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &read, nullptr), "ReadFile");
  content.resize(read);
  return content;
}

bool TempTree::Exists(std::u16string_view relative) const {
  // Directories count as well, and a failed query of whatever cause reads as absent.
  return GetFileAttributesW(Native(Path(relative)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<Text> TempTree::Names(std::u16string_view relative) const {
  std::vector<Text> names;
  WIN32_FIND_DATAW data;
  FindHandle find(FindFirstFileW((Native(Path(relative)) + L"\\*").c_str(), &data));
  for (bool more = static_cast<bool>(find); more; more = FindNextFileW(find.get(), &data)) {
    const Text name = Narrow(data.cFileName);
    if (name != u"." && name != u"..") names.push_back(name);
  }
  // The search returns names in an order that depends on the file system, so sorting lets tests
  // compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace pallwick::win32::testing

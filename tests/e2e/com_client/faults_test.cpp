// Faults the script suites cannot make: a sink that changes the tree while a walk announces failures,
// and copies from or onto files held open without sharing.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

#include "client_objects.h"
#include "temp_tree.h"
#include "tricks_calls.h"

namespace e2e {
namespace {

// An existing file held open without any sharing.
FileHandle OpenFile(const std::wstring& path, DWORD access) {
  return FileHandle(CreateFileW(path.c_str(), access, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

void WriteText(const std::wstring& path, const std::string& text) {
  FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(file);
  DWORD written = 0;
  WriteFile(file.get(), text.data(), DWORD(text.size()), &written, nullptr);
}

std::string ReadText(const std::wstring& path) {
  FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return "<cannot read>";
  char buffer[256];
  DWORD read = 0;
  ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr);
  return std::string(buffer, read);
}

// Names in a folder, "." and ".." left out.
std::set<std::wstring> NamesIn(const std::wstring& folder) {
  std::set<std::wstring> names;
  WIN32_FIND_DATAW entry;
  FindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &entry));
  if (!find) return names;
  do {
    if (std::wstring(entry.cFileName) != L"." && std::wstring(entry.cFileName) != L"..") names.insert(entry.cFileName);
  } while (FindNextFileW(find.get(), &entry));
  return names;
}

void ScanRecursive(ITricksLayout* t, const std::wstring& path) {
  Variant argument(path), result;
  EXPECT_EQ(S_OK, t->DirScanRecursive(argument.get(), result.out()));
}

// A second scan announces one duplicate key per directory; at each, the sink removes a directory the
// walk has not reached yet and makes a new one. Every failure is announced once, the walk ends, and no
// path is listed twice.
TEST(Faults, SinkChangesTheTreeDuringAWalk) {
  TempTree tree;
  for (const wchar_t* dir : {L"a", L"a\\a1", L"a\\a2", L"b", L"b\\b1", L"c", L"c\\c1", L"d", L"e", L"f"})
    tree.Dir(dir);
  ComPtr<ITricksLayout> tricks = NewTricks();
  ASSERT_TRUE(tricks);
  ScanRecursive(tricks.Get(), tree.root());
  const std::size_t first = DirList(tricks.Get()).size();
  ASSERT_EQ(10u, first);

  ComPtr<EventSink> sink = Adopt(new EventSink(tricks.Get()));
  const wchar_t* doomed[] = {L"f", L"e", L"d", L"c\\c1", L"c"};
  int changes = 0;
  sink->on_event = [&](EventSink&) {
    if (changes >= int(std::size(doomed))) return;
    RemoveDirectoryW(tree.Path(doomed[changes]).c_str());
    tree.Dir(L"new" + std::to_wstring(changes));
    ++changes;
  };
  Connection connection(tricks.Get(), sink.Get());
  ASSERT_EQ(S_OK, connection.advise_result());
  ScanRecursive(tricks.Get(), tree.root());

  const std::vector<std::wstring> entries = DirList(tricks.Get());
  EXPECT_EQ(entries.size(), std::set<std::wstring>(entries.begin(), entries.end()).size()) << "no path twice";
  EXPECT_GE(sink->events, 1);
  EXPECT_LE(sink->events, 10 + changes) << "at most one failure per directory listed";
  for (short number : sink->seen) EXPECT_TRUE(number == 457 || number == 76 || number == 53) << number;
  // Whatever the walk met after a change, the list holds only what the first scan added or a new
  // directory made in time.
  for (std::size_t i = first; i < entries.size(); ++i)
    EXPECT_NE(std::wstring::npos, entries[i].find(L"\\new")) << "added by the second scan: " << entries[i];
  EXPECT_EQ(sink->seen.empty() ? 0 : sink->seen.back(), ErrorNum(tricks.Get()));
}

// Sharing violations are honoured under Wine: a source or destination held open without sharing makes
// the copy fail, and neither file changes; no temporary copy is left behind.
TEST(Faults, CopyWithAFileHeldOpenWithoutSharing) {
  TempTree tree;
  const std::wstring source = tree.Path(L"source.txt"), destination = tree.Path(L"destination.txt");
  WriteText(source, "new content");
  WriteText(destination, "old content");
  ComPtr<ITricksLayout> tricks = NewTricks();
  ASSERT_TRUE(tricks);

  for (const std::wstring* held : {&source, &destination}) {
    SCOPED_TRACE(*held == source ? "source held" : "destination held");
    {
      const FileHandle exclusive = OpenFile(*held, GENERIC_READ | GENERIC_WRITE);
      ASSERT_TRUE(exclusive);
      const FileHandle second = OpenFile(*held, GENERIC_READ);
      EXPECT_FALSE(second) << "the platform lets a second opener in";
      EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), GetLastError());
      ASSERT_EQ(S_OK, tricks->put_ErrorNum(0));
      EXPECT_EQ(VARIANT_FALSE, Copy(tricks.Get(), destination, source));
      EXPECT_EQ(70, ErrorNum(tricks.Get()));
    }
    EXPECT_EQ("old content", ReadText(destination));
    EXPECT_EQ("new content", ReadText(source));
    EXPECT_EQ((std::set<std::wstring>{L"destination.txt", L"source.txt"}), NamesIn(tree.root()));
  }
  EXPECT_EQ(VARIANT_TRUE, Copy(tricks.Get(), destination, source)) << "once released, the copy goes through";
  EXPECT_EQ("new content", ReadText(destination));
}

}  // namespace
}  // namespace e2e

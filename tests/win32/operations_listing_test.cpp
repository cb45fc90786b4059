// The listing operations over the real file system: order and grouping of the results, what the
// platform hides or links, names and paths the classic APIs cannot carry, and very deep trees.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <iostream>

#include "component/base/failures.h"
#include "items/item_properties.h"
#include "listing/directory_list.h"
#include "listing/file_listing.h"
#include "listing/recursive_file_listing.h"
#include "directory_link.h"
#include "operations_rig.h"
#include "platform/win32/raii.h"
#include "platform/win32/wide_path.h"

namespace pallwick::win32::testing {
namespace {

// The names the platform itself lists for `pattern`, in its own order, without "." and "..". Only
// directories of attribute value exactly 16 when `directories` is set, only ordinary files otherwise.
Texts RawNames(const Text& pattern, bool directories) {
  Texts names;
  WIN32_FIND_DATAW data;
  FindHandle find(FindFirstFileW(Native(pattern).c_str(), &data));
  // A pattern without a match makes FindFirstFileW fail, so the body never runs and the answer is
  // empty. The first pass reads the entry that call filled in; FindNextFileW refills the same
  // buffer for each later one.
  for (bool more = static_cast<bool>(find); more; more = FindNextFileW(find.get(), &data)) {
    const Text name = Narrow(data.cFileName);
    if (name == u"." || name == u"..") continue;
    // A directory must be 16 and nothing more, so a hidden one (18), a system one (20) or a link
    // (1040) is left out. A file only has to lack three bits: 32 (archive) and 33 (archive and
    // read-only) both pass.
    const bool accepted = directories ? data.dwFileAttributes == FILE_ATTRIBUTE_DIRECTORY
                                      : (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                                                                  FILE_ATTRIBUTE_SYSTEM)) == 0;
    if (accepted) names.push_back(name);
  }
  return names;
}

// Every directory below `start` in pre-order, siblings in the platform's own order.
Texts RawPreOrder(const Text& start) {
  Texts paths;
  for (const Text& name : RawNames(start + u"\\*", true)) {
    paths.push_back(start + u"\\" + name);
    // The recursive call fills a vector of its own, so the reference to paths.back() stays valid
    // until the insert. Adding the subtree before the next sibling is what makes the order
    // pre-order; links are dropped by RawNames, so the recursion cannot circle.
    const Texts below = RawPreOrder(paths.back());
    paths.insert(paths.end(), below.begin(), below.end());
  }
  return paths;
}

// Takes a copy, so the caller's list keeps the order it was listed in. For checks that fix which
// names appear but not the platform's order.
Texts Sorted(Texts texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own scratch tree,
// empty lists and no recorded events.
class OperationsListing : public ::testing::Test, protected OperationsRig {};

TEST_F(OperationsListing, RecursiveListingsComeInPreOrderAndFilesGroupedByDirectory) {
  // Parents stand before their children, so each directory is made inside one that is already
  // there.
  for (const char16_t* dir : {u"A", u"A\\A1", u"A\\A1\\A1x", u"A\\A2", u"B", u"C", u"C\\C1"}) tree.Dir(dir);
  for (const char16_t* file : {u"top.txt", u"top.log", u"A\\a.txt", u"A\\A1\\a1.txt", u"A\\A1\\A1x\\x.txt",
                               u"B\\b.log", u"C\\C1\\c1.txt", u"C\\C1\\c2.txt", u"A\\A2.txt"})
    tree.File(file, "x");
  const Text root = tree.Path();

  Value start(root + u"\\");
  // The scan takes the start by reference and writes it back without its trailing separator, which
  // the next line checks.
  DirScanRecursive(tricks, start);
  EXPECT_EQ(start, Value(root));
  const Texts dirs = DirList();
  // The literal names pin the set without help from RawNames; the comparison after it pins the
  // order against the platform's own.
  EXPECT_EQ(Sorted(dirs), (Texts{root + u"\\A", root + u"\\A\\A1", root + u"\\A\\A1\\A1x", root + u"\\A\\A2",
                                 root + u"\\B", root + u"\\C", root + u"\\C\\C1"}));
  EXPECT_EQ(dirs, RawPreOrder(root));

  // The start directory's files first, then each directory's in the order just listed; B holds no
  // match and is searched all the same.
  Value dir(root + u"/");
  // A trailing forward slash is dropped from the caller's value just as a backslash is.
  FileScanRecursive(tricks, dir, Value(u"*.txt"));
  EXPECT_EQ(dir, Value(root));
  Texts expected;
  Texts searched{root};
  searched.insert(searched.end(), dirs.begin(), dirs.end());
  for (const Text& d : searched)
    for (const Text& name : RawNames(d + u"\\*.txt", false)) expected.push_back(d + u"\\" + name);
  EXPECT_EQ(FileList(), expected);
  // Sorting is by code unit, capitals before small letters: A1x\\x.txt comes before a1.txt, and
  // A2.txt before a.txt.
  EXPECT_EQ(Sorted(FileList()), (Texts{root + u"\\A\\A1\\A1x\\x.txt", root + u"\\A\\A1\\a1.txt",
                                       root + u"\\A\\A2.txt", root + u"\\A\\a.txt", root + u"\\C\\C1\\c1.txt",
                                       root + u"\\C\\C1\\c2.txt", root + u"\\top.txt"}));
  // Directories without a match, such as B and A\\A2, record no failure.
  EXPECT_EQ(events.numbers, Numbers{});
}

// Memory running out part-way through a listing of a real tree: the call records 7 with one event and
// ends; FileList keeps the paths added before; the next call lists as usual.
TEST_F(OperationsListing, MemoryRunningOutIsRecordedAndTheListKeepsWhatCameBefore) {
  tree.Dir(u"A");
  tree.Dir(u"B");
  for (const char16_t* file : {u"top.txt", u"A\\a1.txt", u"A\\a2.txt", u"A\\a3.txt", u"B\\b1.txt", u"B\\b2.txt"})
    tree.File(file, "x");
  const Text root = tree.Path();
  Value dir(root);
  // This run has no limit and supplies the full list, in order, that the limited run is measured
  // against.
  tricks.RunOperation([&] { FileScanRecursive(tricks, dir, Value(u"*.*")); });
  const Texts everything = FileList();
  ASSERT_EQ(everything.size(), 6u);

  // Four is below the six paths found above, so the fifth cannot be added and the first four must
  // remain.
  auto limited = std::make_shared<pallwick::testing::CollectionWithLimit>(4);
  tricks.SetFileList(limited);
  // Cleared so that the 7 checked below can only come from the limited run.
  tricks.error_num = 0;
  tricks.RunOperation([&] { FileScanRecursive(tricks, dir, Value(u"*.*")); });
  // Exactly one number: had the scan gone on to the sixth path after the fifth failed, a second
  // event would stand here.
  EXPECT_EQ(events.numbers, Numbers{failure::kOutOfMemory});
  EXPECT_EQ(tricks.error_num, failure::kOutOfMemory);
  EXPECT_EQ(tricks.error_desc, u"Out of memory");
  EXPECT_EQ(tricks.error_src, u"Pallwick");
  EXPECT_EQ(TextsOf(*limited), Texts(everything.begin(), everything.begin() + 4));

  // With the list set to null the next scan starts an empty one, so its six paths do not follow
  // the four kept before.
  tricks.SetFileList(nullptr);
  tricks.RunOperation([&] { FileScanRecursive(tricks, dir, Value(u"*.*")); });
  EXPECT_EQ(FileList(), everything);
  EXPECT_EQ(events.numbers, Numbers{failure::kOutOfMemory}) << "nothing more recorded";
}

// Filters of stars and literal characters are answered from the walk's own reads, matched in-process:
// what they list is what the platform lists directory by directory, short names and letter case alike.
TEST_F(OperationsListing, RecursiveListingsMatchFiltersAsThePlatformDoesShortNamesIncluded) {
  for (const char16_t* dir : {u"Logs", u"Logs\\\u00c9t\u00e9", u"other"}) tree.Dir(dir);
  for (const char16_t* file : {u"a.log", u"a.logx", u"long-name.logged", u"Logs\\Report-2024.LOG",
                               u"Logs\\\u00c9t\u00e9\\\u00e9t\u00e9-report.txt", u"Logs\\\u00c9t\u00e9\\x.log.old",
                               u"other\\page.html", u"other\\README"})
    tree.File(file, "x");
  const Text root = tree.Path();
  // The filter *.htm reaches page.html only through a short name, whose extension is cut to three
  // letters, so the test needs a platform that supplies short names. The filter *.* also takes
  // README, which has no dot, and readme finds it despite the letter case.
  for (const char16_t* filter : {u"*.log", u"*.LOG", u"*report*", u"\u00c9T\u00c9*", u"*.htm", u"readme", u"*.*"}) {
    SCOPED_TRACE(::testing::PrintToString(Text(filter)));
    // Each filter needs an empty list; otherwise the paths of the filter before would still be in
    // it.
    tricks.SetFileList(nullptr);
    Value dir(root);
    FileScanRecursive(tricks, dir, Value(filter));
    Texts expected;
    Texts searched{root};
    for (const Text& d : RawPreOrder(root)) searched.push_back(d);
    for (const Text& d : searched)
      for (const Text& name : RawNames(d + u"\\" + filter, false)) expected.push_back(d + u"\\" + name);
    EXPECT_EQ(FileList(), expected);
    // Two empty lists would compare equal and prove nothing, so each filter must match at least
    // one file.
    EXPECT_FALSE(expected.empty());
  }
  EXPECT_EQ(events.numbers, Numbers{});
}

TEST_F(OperationsListing, HiddenAndSystemDirectoriesAreNeitherListedNorEntered) {
  tree.Dir(u"seen");
  tree.File(u"seen\\in.txt");
  for (const auto& [dir, attributes] : {std::pair{u"hid", FILE_ATTRIBUTE_HIDDEN}, {u"sys", FILE_ATTRIBUTE_SYSTEM}}) {
    tree.Dir(dir);
    tree.Dir(Text(dir) + u"\\inner");
    tree.File(Text(dir) + u"\\in.txt");
    tree.File(Text(dir) + u"\\inner\\deeper.txt");
    ASSERT_TRUE(SetFileAttributesW(Native(tree.Path(dir)).c_str(), attributes));
  }
  // The directory bit stays set whatever SetFileAttributesW is given: 16 + 2 = 18 for hidden and
  // 16 + 4 = 20 for system.
  ASSERT_THAT(fs.QueryAttributes(tree.Path(u"hid")), HasValue(18u));
  ASSERT_THAT(fs.QueryAttributes(tree.Path(u"sys")), HasValue(20u));
  const Text root = tree.Path();

  Value start(root);
  DirScanRecursive(tricks, start);
  EXPECT_EQ(DirList(), Texts{root + u"\\seen"});
  // Without this the simple scan would meet the directory already listed and record a duplicate.
  CleanDirList(tricks);
  DirScanSimple(tricks, start);
  EXPECT_EQ(DirList(), Texts{root + u"\\seen"});
  FileScanRecursive(tricks, start, Value(u"*"));
  // The files directly in hid and sys are missing as well as those in their inner directories: the
  // whole subtree is passed over, although none of the files is hidden itself.
  EXPECT_EQ(FileList(), Texts{root + u"\\seen\\in.txt"});
  EXPECT_EQ(events.numbers, Numbers{});
}

TEST_F(OperationsListing, ADirectoryLinkIsNotEntered) {
  tree.Dir(u"target");
  tree.Dir(u"target\\inside");
  tree.File(u"target\\inside\\f.txt");
  DirectoryLink link(tree, u"link", u"target");
  // Not every platform or account may make a directory link, so the test is skipped rather than
  // failed there.
  if (!link.made()) GTEST_SKIP() << "no directory link can be made here, error " << GetLastError();
  EXPECT_THAT(fs.QueryAttributes(tree.Path(u"link")), HasValue(1040u));  // directory | reparse point

  Value start(tree.Path());
  DirScanRecursive(tricks, start);
  // The link has no entry of its own, and inside appears once, under target, not a second time
  // under link.
  EXPECT_EQ(DirList(), (Texts{tree.Path(u"target"), tree.Path(u"target\\inside")}));
  CleanDirList(tricks);
  DirScanSimple(tricks, start);
  EXPECT_EQ(DirList(), Texts{tree.Path(u"target")});
  FileScanRecursive(tricks, start, Value(u"*"));
  EXPECT_EQ(FileList(), Texts{tree.Path(u"target\\inside\\f.txt")});
  EXPECT_EQ(events.numbers, Numbers{});
}

TEST_F(OperationsListing, UnicodeNamesAreListedVerbatim) {
  // The last two names hold characters outside the basic plane, each stored as two UTF-16 units,
  // which must come back unsplit and unchanged.
  const Text names[] = {u"Zo\u00eb", u"\u65e5\u672c\u8a9e", u"\U0001F600 smile", u"\U00020000\u0416"};
  for (const Text& n : names) {
    tree.Dir(n);
    tree.File(n + u"\\" + n + u".txt", "x");
  }
  // A fifth directory, nested and without a file: it adds one entry to the directory list and none
  // to the file list.
  tree.Dir(names[3] + u"\\" + names[2]);
  const Text root = tree.Path();
  Value start(root);
  DirScanRecursive(tricks, start);
  Texts dirs;
  for (const Text& n : names) dirs.push_back(root + u"\\" + n);
  dirs.push_back(root + u"\\" + names[3] + u"\\" + names[2]);
  EXPECT_EQ(Sorted(DirList()), Sorted(dirs));
  FileScanRecursive(tricks, start, Value(u"*.txt"));
  Texts files;
  for (const Text& n : names) files.push_back(root + u"\\" + n + u"\\" + n + u".txt");
  EXPECT_EQ(Sorted(FileList()), Sorted(files));
  EXPECT_EQ(events.numbers, Numbers{});
}

// A scratch file in a drive's root directory, removed again afterwards.
class RootFile {
 public:
  explicit RootFile(Text path) : path_(std::move(path)) {
    // CREATE_NEW fails when the path already exists, so made_ is true only for a file this object
    // created, and the destructor cannot delete another's. The handle is local and shares nothing;
    // it has to be gone before the file is deleted.
    FileHandle file(CreateFileW(Wide(path_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    made_ = static_cast<bool>(file);
  }
  ~RootFile() {
    if (made_) DeleteFileW(Wide(path_).c_str());
  }
  // A copy would delete the same path a second time.
  RootFile(const RootFile&) = delete;
  RootFile& operator=(const RootFile&) = delete;
  bool made() const { return made_; }

 private:
  Text path_;
  bool made_ = false;
};

TEST_F(OperationsListing, ADriveRootIsListedWithOneSeparator) {
  const Text drive = tree.Path().substr(0, 2);  // the temp folder's drive, "X:"
  ASSERT_EQ(drive[1], u':');
  const Text first_level = tree.Path().substr(0, tree.Path().find(u'\\', 3));  // e.g. "C:\users"

  Value start(drive + u"\\");
  DirScanSimple(tricks, start);
  // The root comes back as the bare drive, so adding a separator and a name gives "X:\name" with a
  // single backslash.
  EXPECT_EQ(start, Value(drive));
  Texts expected;
  for (const Text& name : RawNames(drive + u"\\*", true)) expected.push_back(drive + u"\\" + name);
  EXPECT_EQ(DirList(), expected);
  const Texts dirs = DirList();
  // The temp folder's own top directory must be among the entries, so two empty lists cannot pass
  // as equal.
  EXPECT_NE(std::find(dirs.begin(), dirs.end(), first_level), dirs.end());

  // The process id keeps test programs running at the same time from using one name.
  const Text name = u"pallwick-" + Narrow(std::to_wstring(GetCurrentProcessId())) + u".tmp";
  RootFile file(drive + u"\\" + name);
  // Writing to a drive's root often needs more rights than the test has; the directory checks
  // above have run by then.
  if (!file.made()) GTEST_SKIP() << "cannot write to " << Wide(drive) << "\\";
  Value dir(drive + u"\\");
  FileScanSimple(tricks, dir, Value(name));
  EXPECT_EQ(dir, Value(drive));
  EXPECT_EQ(FileList(), Texts{drive + u"\\" + name});
  EXPECT_EQ(events.numbers, Numbers{});
}

TEST_F(OperationsListing, PathsOverTwoHundredSixtyCharactersAreListedAndDescribed) {
  Text relative;
  Texts dirs;
  for (char16_t level = u'a'; level <= u'e'; ++level) {
    // Five names of 60 characters and four separators make 304, over 260 whatever the temp
    // folder's length. The scan meets shorter and longer paths in one walk.
    relative += (relative.empty() ? u"" : u"\\") + Text(60, level);
    tree.Dir(relative);
    dirs.push_back(tree.Path(relative));
  }
  ASSERT_GT(dirs.back().size(), 300u);
  tree.File(relative + u"\\deep.txt", "1234567");
  Value start(tree.Path());
  DirScanRecursive(tricks, start);
  // One child at each level leaves a single possible order, so nothing is sorted here.
  EXPECT_EQ(DirList(), dirs);
  FileScanRecursive(tricks, start, Value(u"*.txt"));
  EXPECT_EQ(FileList(), Texts{dirs.back() + u"\\deep.txt"});

  Value dir(dirs.back());
  GetProperties(tricks, dir);
  EXPECT_EQ(Member(ItemField::FullName), Value(dirs.back()));
  // The same seven bytes are text with a leading blank for the directory and a 32-bit integer for
  // the file below.
  EXPECT_EQ(Member(ItemField::ItemSize), Value(u" 7"));
  Value file(dirs.back() + u"\\deep.txt");
  GetProperties(tricks, file);
  EXPECT_EQ(Member(ItemField::ItemSize), Value(std::int32_t{7}));
  EXPECT_EQ(Member(ItemField::Attr), Value(u"Archive"));
  // Only the type is checked: AsDate answers null for a value that is not a date.
  EXPECT_NE(Member(ItemField::LastModified).AsDate(), nullptr);
  EXPECT_EQ(events.numbers, Numbers{});
}

TEST_F(OperationsListing, ASecondScanRecordsOneDuplicatePerDirectory) {
  for (const char16_t* dir : {u"A", u"A\\A1", u"B"}) tree.Dir(dir);
  struct Case {
    const char* name;
    std::function<void(Tricks&, Value&)> scan;
    std::size_t directories;
  };
  const Case cases[] = {{"DirScanRecursive", DirScanRecursive, 3}, {"DirScanSimple", DirScanSimple, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both the list and the numbers are emptied, or the second case's first scan would find the
    // first case's directories and record duplicates.
    CleanDirList(tricks);
    events.numbers.clear();
    Value start(tree.Path());
    c.scan(tricks, start);
    const Texts first = DirList();
    ASSERT_EQ(first.size(), c.directories);
    ASSERT_EQ(events.numbers, Numbers{});
    c.scan(tricks, start);
    EXPECT_EQ(DirList(), first);
    // The constructor repeats one number: three directories give {457, 457, 457}. A duplicate does
    // not end the scan, unlike running out of memory.
    EXPECT_EQ(events.numbers, Numbers(c.directories, 457));
  }
}

// A chain root\\d\\d\\...\\d of `depth` levels.
Text Chain(const Text& root, std::size_t depth) {
  Text path = root;
  for (std::size_t i = 0; i < depth; ++i) path += u"\\d";
  return path;
}

// Makes the chain up to `levels` deep and answers the depth the platform can address, which may be
// less: Wine refuses a path once its host path passes the host's limit (4,096 bytes on Linux), near
// 2,000 levels depending on where the temp folder lies. Under Wine the host makes the chain in one
// go, as level by level through Wine costs minutes at this depth.
std::size_t MakeChain(const TempTree& tree, std::size_t levels) {
  // An empty root leaves a leading backslash, which substr(1) cuts off: three levels give d\\d\\d,
  // then d/d/d for the host's shell. Levels must be at least 1, as substr(1) throws on an empty
  // text.
  Text host = Chain(u"", levels).substr(1);
  std::replace(host.begin(), host.end(), u'\\', u'/');
  // The marker is touched only after mkdir has succeeded, so finding it means the whole chain was
  // made.
  if (RunOnHost(tree, L"Z:\\bin\\sh", L"-c \"mkdir -p " + Wide(host) + L" && touch chain.made\"",
                [&] { return tree.Exists(u"chain.made"); })) {
    // Bisection between a level that is seen and one that is not; for 2,000 levels the first probe
    // is (0 + 2001) / 2 = 1000. It relies on every level below an unseen one being unseen too. The
    // middle is never 0, so substr(1) always has a character to cut.
    std::size_t reached = 0, refused = levels + 1;  // the deepest level seen, the shallowest not seen
    while (refused - reached > 1) {
      const std::size_t middle = (reached + refused) / 2;
      (tree.Exists(Chain(u"", middle).substr(1)) ? reached : refused) = middle;
    }
    return reached;
  }
  // Made level by level otherwise: the first refusal ends the loop, and depth is the number of
  // levels made.
  std::size_t depth = 0;
  while (depth < levels && CreateDirectoryW(Native(Chain(tree.Path(), depth + 1)).c_str(), nullptr)) ++depth;
  return depth;
}

void RemoveChain(const TempTree& tree, std::size_t depth) {
  if (RunOnHost(tree, L"Z:\\bin\\rm", L"-rf d", [&] { return !tree.Exists(u"d"); })) return;
  // Deepest first, because RemoveDirectoryW removes only an empty directory.
  for (; depth > 0; --depth) RemoveDirectoryW(Native(Chain(tree.Path(), depth)).c_str());
}

DWORD WINAPI RunWork(void* work) {
  (*static_cast<std::function<void()>*>(work))();
  return 0;
}

// Runs `work` on a thread of the platform's default 1 MiB stack.
void OnOneMebibyteStack(std::function<void()> work) {
  // The flag makes 1 << 20 the reserved size; without it the number would be the initial commit,
  // and the reservation would come from the program's header.
  HANDLE thread = CreateThread(nullptr, 1 << 20, RunWork, &work, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  ASSERT_NE(thread, nullptr);
  // The thread works on the address of this function's parameter, so the function must not return
  // before the thread has ended.
  WaitForSingleObject(thread, INFINITE);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  CloseHandle(thread);
  EXPECT_EQ(code, 0u);
}

TEST_F(OperationsListing, TwoThousandLevelsAreWalkedInOrder) {
  constexpr std::size_t kLevels = 2000;
  const Text root = tree.Path();
  const std::size_t depth = MakeChain(tree, kLevels);
  // A destructor removes the chain even when a failed ASSERT returns from the test early.
  struct Cleanup {
    const TempTree& tree;
    std::size_t depth;
    ~Cleanup() { RemoveChain(tree, depth); }
  } cleanup{tree, depth};
  if (depth < kLevels) {
    std::cout << "[   NOTE   ] the platform reaches " << depth << " levels, a path of "
              << Chain(root, depth).size() << " characters; the level below is refused\n";
    RecordProperty("depth", static_cast<int>(depth));
  }
  ASSERT_GE(depth, 1000u);

  Value start(root);
  // One MiB over 2,000 levels leaves about 524 bytes for each, so a walk that used more stack than
  // that per level would overflow here.
  OnOneMebibyteStack([&] { DirScanRecursive(tricks, start); });
  const Texts dirs = DirList();
  ASSERT_EQ(dirs.size(), depth);
  Text expected = root;
  for (std::size_t i = 0; i < depth; ++i) {
    expected += u"\\d";
    // ASSERT stops at the first wrong entry, instead of printing up to 2,000 long paths.
    ASSERT_EQ(dirs[i], expected) << "entry " << i;
  }
  EXPECT_EQ(events.numbers, Numbers{});
}

}  // namespace
}  // namespace pallwick::win32::testing

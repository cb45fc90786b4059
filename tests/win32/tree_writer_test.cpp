// The tree writer on real temp trees: copies that never leave a half-written destination, removals
// that never go through a link, and the locations a tree action compares.

#include "platform/win32/win32_tree_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "component/base/failures.h"
#include "directory_link.h"
#include "platform/win32/known_file.h"
#include "platform/win32/raii.h"
#include "platform/win32/wide_path.h"
#include "support/outcome_matchers.h"
#include "support/temp_tree.h"
#include "support/value_printer.h"

namespace pallwick {

// Prints a result in a failed expectation as its kind, then its error. GoogleTest finds this
// overload by argument-dependent lookup, so it has to stay in the namespace of ChangeResult and
// not move into the unnamed one below.
void PrintTo(const ChangeResult& result, std::ostream* os) {
  // The kind's numeric value is the index here, so the strings must follow the order in which the
  // enumerators are declared, and a new kind needs a string of its own or the lookup reads past
  // the end.
  static constexpr const char* kKinds[] = {"done", "in use", "other volume", "cancelled", "failed"};
  *os << kKinds[static_cast<int>(result.kind)];
  if (!result.done()) *os << " " << ::testing::PrintToString(result.error);
}

namespace win32::testing {
namespace {

using Kind = ChangeResult::Kind;
using pallwick::testing::HasValue;

// The number of the failure and the path its text ends in.
MATCHER_P3(Ended, kind, number, path, "") {
  // The ": " in front of the path pins where the path begins in the description, so a longer path
  // that merely ends in the same characters does not match.
  return arg.kind == kind && arg.error.number == number && arg.error.description.ends_with(u": " + Text(path));
}
// As a matcher instead of a plain EXPECT_TRUE on done(), a mismatch prints the whole result
// through PrintTo, with its kind and error.
MATCHER(IsDone, "") { return arg.done(); }

// The cancel callback for copies that are meant to run to their end: false means carry on.
bool NeverCancelled() { return false; }

// Splits the 64-bit count into the low half, which FILETIME holds first, and the high half:
// 0x01d0123456789000 becomes low 0x56789000 and high 0x01d01234. Ticks puts them together again.
FILETIME FileTimeOf(std::uint64_t ticks) {
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// Reads the facts by path and needs no access to the data, so it also works while a test holds the
// file without sharing. A failure is recorded without ending the test, since a function that
// returns a value cannot use ASSERT; the caller then gets zeros.
WIN32_FILE_ATTRIBUTE_DATA FactsOf(const TempTree& tree, const Text& relative) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  EXPECT_TRUE(GetFileAttributesExW(Native(tree.Path(relative)).c_str(), GetFileExInfoStandard, &data));
  return data;
}

// The high half is widened to 64 bits before the shift, because shifting a 32-bit value by 32 is
// undefined.
std::uint64_t Ticks(const FILETIME& time) { return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime; }

// Sets the last write time alone; the null pointers leave the creation and access times as they
// are. A failed ASSERT returns from this helper only, so the calling test goes on with the failure
// recorded.
void SetModified(const TempTree& tree, const Text& relative, std::uint64_t ticks) {
  FileHandle file(CreateFileW(Native(tree.Path(relative)).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  ASSERT_TRUE(file);
  const FILETIME modified = FileTimeOf(ticks);
  ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &modified));
}

// Another handle on the file that lets nobody else in.
FileHandle HeldWithoutSharing(const TempTree& tree, const Text& relative) {
  // A share mode of 0 makes a later open for reading, writing or deleting fail with a sharing
  // violation until this handle closes. The caller owns the returned handle, and the hold lasts
  // exactly as long as it keeps it.
  FileHandle held(CreateFileW(Native(tree.Path(relative)).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  EXPECT_TRUE(held);
  return held;
}

// The names in a folder that are a copy's temporary.
std::vector<Text> Temporaries(const TempTree& tree, const Text& folder = u"") {
  // The prefix has to be the one the writer gives its temporaries. With a different one, the tests
  // that expect an empty list would pass whatever a copy had left behind.
  std::vector<Text> names = tree.Names(folder);
  std::erase_if(names, [](const Text& name) { return !name.starts_with(u"~pallwick-"); });
  return names;
}

// Fills in the two paths and the replace flag. The other fields keep their defaults, and a test
// that needs flush or clear_read_only sets it by name afterwards.
FileCopyRequest Request(const TempTree& tree, const Text& source, const Text& destination, bool replaces = false) {
  return {tree.Path(source), tree.Path(destination), replaces};
}

TEST(TreeWriterCopyTest, CarriesDataModifiedTimeAndAttributesWithNothingLeftBeside) {
  struct Case {
    const char* name;
    DWORD attributes;
    bool replaces;
    bool flush;
  };
  const std::vector<Case> cases = {
      {"new plain copy", FILE_ATTRIBUTE_NORMAL, false, false},
      {"read-only hidden source, flushed", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, false, true},
      {"replacing, flushed", FILE_ATTRIBUTE_SYSTEM, true, true},
  };
  constexpr std::uint64_t kModified = 0x01d0'1234'5678'9000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    tree.File(u"source", "the new content");
    // The time is set after the content is written, since writing would move it on to the present.
    SetModified(tree, u"source", kModified);
    ASSERT_TRUE(SetFileAttributesW(Native(tree.Path(u"source")).c_str(), c.attributes));
    // The old content is 23 characters and the new 15, so data written over the old file without
    // cutting it short would leave a tail that the content check sees.
    if (c.replaces) tree.File(u"destination", "the old, longer content");
    Win32TreeWriter writer;
    FileCopyRequest request = Request(tree, u"source", u"destination", c.replaces);
    request.flush = c.flush;

    EXPECT_THAT(writer.CopyFile(request, NeverCancelled), IsDone());

    EXPECT_EQ(tree.Content(u"destination"), "the new content");
    const WIN32_FILE_ATTRIBUTE_DATA copy = FactsOf(tree, u"destination");
    EXPECT_EQ(Ticks(copy.ftLastWriteTime), kModified);
    // The source's attributes are read back and not taken from the case, because the file system
    // may report bits beyond the ones that were set.
    EXPECT_EQ(copy.dwFileAttributes, FactsOf(tree, u"source").dwFileAttributes);
    // The complete list of names is compared, so a temporary left beside the copy fails the test
    // whatever it is called.
    EXPECT_EQ(tree.Names(), (std::vector<Text>{u"destination", u"source"}));
  }
}

// Each failure comes before the copy takes the destination's name, several after its data were
// complete: the old file stays and the copy is gone.
TEST(TreeWriterCopyTest, AFailedReplaceLeavesTheOldDestinationAndNoCopy) {
  struct Case {
    const char* name;
    // Returns an empty handle where nothing needs to be held.
    std::function<FileHandle(const TempTree&)> arrange;  // what the test holds while the copy runs
    Text source;
    bool clear_read_only;
    Kind kind;
    std::int32_t number;
    Text named;  // the part of the path the failure names
  };
  // The first three rows fail on the source and the rest on the destination. A held file and a
  // read-only one give the same number, 70, so it is the kind that tells them apart: in use for
  // the held file, failed for the read-only one.
  const std::vector<Case> cases = {
      {"source missing", [](const TempTree&) { return FileHandle(); }, u"missing", false, Kind::kFailed, 53,
       u"missing"},
      {"source a folder", [](const TempTree& tree) { tree.Dir(u"folder"); return FileHandle(); }, u"folder", false,
       Kind::kFailed, 70, u"folder"},
      {"source held open", [](const TempTree& tree) { return HeldWithoutSharing(tree, u"source"); }, u"source",
       false, Kind::kInUse, 70, u"source"},
      {"destination held open", [](const TempTree& tree) { return HeldWithoutSharing(tree, u"d\\destination"); },
       u"source", false, Kind::kInUse, 70, u"d\\destination"},
      {"destination held open, read-only lifted",
       [](const TempTree& tree) {
         // With clear_read_only set, the writer may lift this attribute before it finds the file
         // held. The comparison of attributes after the copy then shows whether the file has it
         // again.
         SetFileAttributesW(Native(tree.Path(u"d\\destination")).c_str(), FILE_ATTRIBUTE_READONLY);
         return HeldWithoutSharing(tree, u"d\\destination");
       },
       u"source", true, Kind::kInUse, 70, u"d\\destination"},
      {"destination read-only",
       [](const TempTree& tree) {
         SetFileAttributesW(Native(tree.Path(u"d\\destination")).c_str(), FILE_ATTRIBUTE_READONLY);
         return FileHandle();
       },
       u"source", false, Kind::kFailed, 70, u"d\\destination"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    tree.File(u"source", "new content");
    // The destination has a folder to itself, so the list of names there is not disturbed by the
    // source or by the folder that one of the cases makes.
    tree.Dir(u"d");
    tree.File(u"d\\destination", "old content");
    // The held handle lives inside this lambda and closes when it returns. Without that, reading
    // the destination's content below would itself run into the hold. The attributes are taken
    // after arrange, which may change them, and before the copy, which must not.
    const DWORD old_attributes = [&] {
      FileHandle held = c.arrange(tree);
      const DWORD attributes = FactsOf(tree, u"d\\destination").dwFileAttributes;
      FileCopyRequest request = Request(tree, c.source, u"d\\destination", true);
      request.flush = true;
      request.clear_read_only = c.clear_read_only;
      EXPECT_THAT(Win32TreeWriter().CopyFile(request, NeverCancelled), Ended(c.kind, c.number, tree.Path(c.named)));
      return attributes;
    }();
    EXPECT_EQ(tree.Content(u"d\\destination"), "old content");
    EXPECT_EQ(FactsOf(tree, u"d\\destination").dwFileAttributes, old_attributes);
    EXPECT_EQ(tree.Names(u"d"), std::vector<Text>{u"destination"});
  }
}

// The half where clearing is not allowed is the "destination read-only" row of the test above;
// here the flag is set and the same kind of file gives way.
TEST(TreeWriterCopyTest, AReadOnlyDestinationIsReplacedOnlyWhenItsAttributeMayBeCleared) {
  TempTree tree;
  tree.File(u"source", "new content");
  tree.File(u"destination", "old content", FILE_ATTRIBUTE_READONLY);
  FileCopyRequest request = Request(tree, u"source", u"destination", true);
  request.clear_read_only = true;

  EXPECT_THAT(Win32TreeWriter().CopyFile(request, NeverCancelled), IsDone());

  EXPECT_EQ(tree.Content(u"destination"), "new content");
  // Only the read-only bit is looked at. The source was made without it, so finding it here would
  // mean that the old file's attribute had outlived the replacement.
  EXPECT_EQ(FactsOf(tree, u"destination").dwFileAttributes & FILE_ATTRIBUTE_READONLY, 0u) << "the source's attributes";
}

TEST(TreeWriterCopyTest, ACopyWithoutReplacingNeverTakesTheNameOfAFileThere) {
  TempTree tree;
  tree.File(u"source", "new content");
  tree.File(u"destination", "old content");

  // Request leaves the replace flag false, and the failure must name the destination, whose name
  // is taken, rather than the source or the temporary.
  EXPECT_THAT(Win32TreeWriter().CopyFile(Request(tree, u"source", u"destination"), NeverCancelled),
              Ended(Kind::kFailed, 75, tree.Path(u"destination")));

  EXPECT_EQ(tree.Content(u"destination"), "old content");
  EXPECT_EQ(Temporaries(tree), std::vector<Text>{});
}

TEST(TreeWriterCopyTest, AMissingDestinationFolderIsTheDestinationsFailure) {
  TempTree tree;
  tree.File(u"source", "content");
  // The copy's temporary belongs in the destination's folder, so a missing folder shows up first
  // when that temporary is made. The error must still end in the destination path the caller gave,
  // and the folder must not be created along the way.
  EXPECT_THAT(Win32TreeWriter().CopyFile(Request(tree, u"source", u"no\\destination"), NeverCancelled),
              Ended(Kind::kFailed, 76, tree.Path(u"no\\destination")));
  EXPECT_EQ(tree.Names(), std::vector<Text>{u"source"});
}

constexpr int kFilesEach = 40;

// One thread's share of the copies below, from "from<n>" to "to\<n>".
struct CopyShare {
  // The tree and the writer are shared by all the threads and not owned here; the writer's
  // CopyFile is therefore called from several threads at the same time.
  const TempTree* tree;
  Win32TreeWriter* writer;
  // The share is the half-open range from first to first + kFilesEach: the third thread starts at
  // 80 and copies 80 to 119.
  int first;
  // Written by the one thread that has this share and read by the test after that thread has
  // ended, so it needs no lock.
  int failures = 0;
};

DWORD WINAPI CopyOneShare(void* context) {
  CopyShare& share = *static_cast<CopyShare*>(context);
  for (int i = share.first; i < share.first + kFilesEach; ++i) {
    const Text name = Narrow(std::to_wstring(i));
    // A copy that is not done adds 1. The thread only counts, and the test checks the sums once it
    // has waited for all of them.
    share.failures +=
        !share.writer->CopyFile(Request(*share.tree, u"from" + name, u"to\\" + name), NeverCancelled).done();
  }
  return 0;
}

// Copies into one folder from several threads at once each get a temporary of their own.
TEST(TreeWriterCopyTest, CopiesOnSeveralThreadsAtOnceEachTakeTheirOwnName) {
  constexpr int kThreads = 4;
  TempTree tree;
  tree.Dir(u"to");
  // Each file contains its own number, so data that ended up under another copy's name could be
  // told from the right data.
  for (int i = 0; i < kThreads * kFilesEach; ++i) tree.File(u"from" + Narrow(std::to_wstring(i)), std::to_string(i));
  Win32TreeWriter writer;
  std::vector<CopyShare> shares;
  // All the shares are in place before the first thread starts. Each thread keeps a pointer to its
  // element, and a later push_back could move the elements and leave that pointer dangling.
  for (int t = 0; t < kThreads; ++t) shares.push_back({&tree, &writer, t * kFilesEach});
  std::vector<FileHandle> threads;
  for (CopyShare& share : shares) threads.emplace_back(CreateThread(nullptr, 0, CopyOneShare, &share, 0, nullptr));
  // The waits must come before the failures are read, as the end of a thread is what makes its
  // count final.
  for (const FileHandle& thread : threads) ASSERT_EQ(WaitForSingleObject(thread.get(), 60'000), WAIT_OBJECT_0);

  for (const CopyShare& share : shares) EXPECT_EQ(share.failures, 0);
  EXPECT_EQ(tree.Names(u"to").size(), static_cast<std::size_t>(kThreads * kFilesEach));
  EXPECT_EQ(Temporaries(tree, u"to"), std::vector<Text>{});
  // File 123 belongs to the last thread, whose share is 120 to 159.
  EXPECT_EQ(tree.Content(u"to\\123"), "123");
}

// Windows asks between parts of the data; Wine 8's copy never calls back, so there the check before
// the data is the only one, and a copy that was under way runs to its end.
TEST(TreeWriterCopyTest, ACancelLeavesTheOldDestinationAndNoCopy) {
  constexpr std::int64_t kLength = 64 << 20;
  // Stopping at the first ask cancels before any data is copied; stopping at the second cancels
  // during the data, if the platform asks again by then.
  for (int stop_at_ask : {1, 2}) {
    SCOPED_TRACE(stop_at_ask);
    TempTree tree;
    tree.Sparse(u"source", kLength);
    tree.File(u"destination", "old content");
    int asks = 0;
    // The callback counts its calls and answers true from the chosen one onwards, so asks
    // afterwards tells whether the writer ever got a true.
    const ChangeResult result = Win32TreeWriter().CopyFile(Request(tree, u"source", u"destination", true),
                                                           [&] { return ++asks >= stop_at_ask; });
    EXPECT_EQ(Temporaries(tree), std::vector<Text>{});
    // With a stop at 2 and a single ask, the writer never heard the cancel, so the copy is
    // expected to be complete instead of cancelled. Temporaries are ruled out above for both
    // outcomes.
    if (asks >= stop_at_ask) {
      EXPECT_EQ(result.kind, Kind::kCancelled);
      EXPECT_EQ(tree.Content(u"destination"), "old content");
    } else {
      EXPECT_TRUE(UnderWine()) << "the platform asked only " << asks << " time(s) during 64 MiB";
      EXPECT_THAT(result, IsDone());
      // 64 MiB is 67,108,864 bytes, which fits the low half of the size, so the high half need not
      // be read.
      EXPECT_EQ(FactsOf(tree, u"destination").nFileSizeLow, static_cast<DWORD>(kLength));
    }
  }
}

TEST(TreeWriterCopyTest, APathOfThreeHundredCharactersIsCopiedRenamedAndRemoved) {
  TempTree tree;
  Text relative;
  // Five names of 60 characters and four separators make 304 characters before the tree's own path
  // is added. That is beyond MAX_PATH, which is 260, while each single name stays within what a
  // file system takes.
  for (char16_t level = u'a'; level <= u'e'; ++level) {
    relative += (relative.empty() ? u"" : u"\\") + Text(60, level);
    ASSERT_TRUE(CreateDirectoryW(Native(tree.Path(relative)).c_str(), nullptr));
  }
  tree.File(u"source", "payload");
  Win32TreeWriter writer;
  const Text copy = tree.Path(relative + u"\\copy");
  ASSERT_GE(copy.size(), 300u);
  // The steps from here on build on each other: a new copy, a copy over it, then a rename of the
  // result. The empty list at the end shows that the removals reached the same long paths as the
  // calls that made the entries.
  EXPECT_THAT(writer.CopyFile({tree.Path(u"source"), copy, false, true}, NeverCancelled), IsDone());
  EXPECT_THAT(writer.CopyFile({tree.Path(u"source"), copy, true, true}, NeverCancelled), IsDone());
  EXPECT_THAT(writer.RenameFile(copy, copy + u"-renamed", false), IsDone());
  EXPECT_EQ(tree.Content(relative + u"\\copy-renamed"), "payload");
  EXPECT_THAT(writer.MakeDirectory(copy + u"-folder"), IsDone());
  EXPECT_THAT(writer.RemoveDirectory(copy + u"-folder"), IsDone());
  EXPECT_THAT(writer.RemoveFile(copy + u"-renamed"), IsDone());
  EXPECT_EQ(tree.Names(relative), std::vector<Text>{});
}

// A child process copies a file of 4 GiB over the destination and is ended as soon as its copy has
// data; the copy's temporary (named after the child's process id) is all it may leave.
TEST(TreeWriterCopyTest, AProcessEndedInTheMiddleOfACopyLeavesTheOldDestination) {
  TempTree tree;
  // The 4 is made 64 bits wide first, since 4 shifted left by 30 does not fit an int.
  tree.Sparse(u"source", std::int64_t{4} << 30);
  tree.File(u"destination", "old content");
  std::wstring child(MAX_PATH, L'\0');
  // GetModuleFileNameW returns the length without the terminator, so the resize cuts the buffer
  // down to the path itself. The child's program is then looked for in the same folder as the
  // test's own.
  child.resize(GetModuleFileNameW(nullptr, child.data(), MAX_PATH));
  child = child.substr(0, child.find_last_of(L'\\') + 1) + L"tree_copy_child.exe";
  // The quotes keep a path with spaces together as one argument. The child accepts exactly three,
  // counting its own name, and otherwise exits with 2 before copying anything.
  std::wstring command = L"\"" + child + L"\" \"" + Wide(tree.Path(u"source")) + L"\" \"" +
                         Wide(tree.Path(u"destination")) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // CreateProcessW may write to the command line it is given, so it gets the string's own buffer
  // and not a constant.
  ASSERT_TRUE(CreateProcessW(child.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &started));
  // Both handles come from CreateProcessW and both have to be closed, so each gets an owner
  // straight away.
  FileHandle process(started.hProcess);
  FileHandle thread(started.hThread);
  // The 0 belongs to the first copy of the process: a child with id 4120 writes to
  // ~pallwick-4120-0.tmp. The name is looked up beside the destination.
  const Text temporary = u"~pallwick-" + Narrow(std::to_wstring(started.dwProcessId)) + u"-0.tmp";
  const ULONGLONG deadline = GetTickCount64() + 60'000;
  WIN32_FILE_ATTRIBUTE_DATA facts{};
  // Polls without sleeping, so that the child is ended soon after its first data appears. The loop
  // also stops at the deadline or when the child exits by itself. Both halves of the size are
  // tested because a length of exactly 4 GiB has a low half of 0 and a high half of 1.
  while (GetTickCount64() < deadline && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT &&
         !(GetFileAttributesExW(Native(tree.Path(temporary)).c_str(), GetFileExInfoStandard, &facts) &&
           (facts.nFileSizeHigh | facts.nFileSizeLow) != 0)) {
  }
  ASSERT_TRUE(TerminateProcess(process.get(), 99)) << "the child had ended";
  // TerminateProcess only starts the ending. The wait makes sure the child is gone, and its
  // handles with it, before the tree is looked at.
  ASSERT_EQ(WaitForSingleObject(process.get(), 30'000), WAIT_OBJECT_0);
  DWORD exit_code = 0;
  ASSERT_TRUE(GetExitCodeProcess(process.get(), &exit_code));
  // 99 is none of the codes the child returns itself, which are 0, 1 and 2, so it proves that the
  // process was ended from here.
  ASSERT_EQ(exit_code, 99u) << "the copy ended before it was cut off";

  EXPECT_EQ(tree.Content(u"destination"), "old content");
  std::vector<Text> left = tree.Names();
  // The temporary may or may not still be there, so it is taken out of the list if present; any
  // other extra name fails the comparison.
  std::erase(left, temporary);
  EXPECT_EQ(left, (std::vector<Text>{u"destination", u"source"}));
}

TEST(TreeWriterRenameTest, RenamesWithinAVolumeReplacingOnlyWhenAsked) {
  TempTree tree;
  tree.File(u"a", "first");
  tree.File(u"b", "second");
  Win32TreeWriter writer;
  // A name already taken is reported against the new path. The last rename below is reported
  // against the old path instead, as b has been renamed away by then.
  EXPECT_THAT(writer.RenameFile(tree.Path(u"a"), tree.Path(u"b"), false), Ended(Kind::kFailed, 75, tree.Path(u"b")));
  EXPECT_EQ(tree.Content(u"b"), "second");
  EXPECT_THAT(writer.RenameFile(tree.Path(u"a"), tree.Path(u"b"), true), IsDone());
  EXPECT_EQ(tree.Content(u"b"), "first");
  EXPECT_THAT(writer.RenameFile(tree.Path(u"b"), tree.Path(u"c"), false), IsDone());
  EXPECT_EQ(tree.Names(), std::vector<Text>{u"c"});
  EXPECT_THAT(writer.RenameFile(tree.Path(u"b"), tree.Path(u"d"), false), Ended(Kind::kFailed, 53, tree.Path(u"b")));
}

// Wine's C: (the prefix) and its Z:\dev\shm (a memory file system of the host) are two volumes.
TEST(TreeWriterRenameTest, ARenameToAnotherVolumeIsOtherVolumeWithNothingTouched) {
  const Text other = u"Z:\\dev\\shm";
  // Where this folder does not exist the test is skipped rather than passed, because a rename
  // within one volume would say nothing here.
  if (GetFileAttributesW(Wide(other).c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no second volume here";
  TempTree here;
  TempTree there(other);
  here.File(u"file", "content");

  const ChangeResult result = Win32TreeWriter().RenameFile(here.Path(u"file"), there.Path(u"file"), false);

  // A rename across volumes has a kind of its own, separate from a failure, and it must not turn
  // into a copy: the content stays here and nothing appears there.
  EXPECT_EQ(result.kind, Kind::kOtherVolume) << ::testing::PrintToString(result);
  EXPECT_EQ(here.Content(u"file"), "content");
  EXPECT_EQ(there.Names(), std::vector<Text>{});
}

TEST(TreeWriterInUseTest, AFileHeldOpenWithoutSharingIsInUseForEveryChange) {
  struct Case {
    const char* name;
    std::function<ChangeResult(Win32TreeWriter&, const TempTree&)> change;
    Text named;
  };
  // In each row the failure must name the held file, whether it is the source or the destination
  // of the change.
  const std::vector<Case> cases = {
      {"copy from it",
       [](Win32TreeWriter& w, const TempTree& t) { return w.CopyFile(Request(t, u"held", u"copy"), NeverCancelled); },
       u"held"},
      {"copy over it",
       [](Win32TreeWriter& w, const TempTree& t) {
         return w.CopyFile(Request(t, u"other", u"held", true), NeverCancelled);
       },
       u"held"},
      {"rename it", [](Win32TreeWriter& w, const TempTree& t) { return w.RenameFile(t.Path(u"held"), t.Path(u"x"), false); },
       u"held"},
      {"rename over it",
       [](Win32TreeWriter& w, const TempTree& t) { return w.RenameFile(t.Path(u"other"), t.Path(u"held"), true); },
       u"held"},
      {"remove it", [](Win32TreeWriter& w, const TempTree& t) { return w.RemoveFile(t.Path(u"held")); }, u"held"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    tree.File(u"held", "held content");
    tree.File(u"other", "other content");
    Win32TreeWriter writer;
    {
      // The hold ends with this block, since the content check after it has to open the same file.
      FileHandle held = HeldWithoutSharing(tree, u"held");
      EXPECT_THAT(c.change(writer, tree), Ended(Kind::kInUse, 70, tree.Path(c.named)));
    }
    EXPECT_EQ(tree.Content(u"held"), "held content");
    // The exact list rules out a finished copy, a renamed file and a leftover temporary together.
    EXPECT_EQ(tree.Names(), (std::vector<Text>{u"held", u"other"}));
  }
}

TEST(TreeWriterDirectoryTest, MakesAndRemovesOneLevel) {
  TempTree tree;
  tree.File(u"file");
  Win32TreeWriter writer;
  EXPECT_THAT(writer.MakeDirectory(tree.Path(u"d")), IsDone());
  // An existing directory counts as done, but an existing file of that name, in the next check, is
  // a failure.
  EXPECT_THAT(writer.MakeDirectory(tree.Path(u"d")), IsDone()) << "one that exists is done";
  EXPECT_THAT(writer.MakeDirectory(tree.Path(u"file")), Ended(Kind::kFailed, 75, tree.Path(u"file")));
  // The missing parent is not created: only the last level of a path is ever made, as the list of
  // names at the end confirms.
  EXPECT_THAT(writer.MakeDirectory(tree.Path(u"no\\d")), Ended(Kind::kFailed, 76, tree.Path(u"no\\d")));
  tree.File(u"d\\inside");
  // A directory with something in it is refused, not emptied. Once the file inside is removed, the
  // same call succeeds.
  EXPECT_THAT(writer.RemoveDirectory(tree.Path(u"d")), Ended(Kind::kFailed, 75, tree.Path(u"d")));
  EXPECT_THAT(writer.RemoveFile(tree.Path(u"d\\inside")), IsDone());
  EXPECT_THAT(writer.RemoveDirectory(tree.Path(u"d")), IsDone());
  EXPECT_EQ(tree.Names(), std::vector<Text>{u"file"});
}

// Windows removes the link itself. Wine 8 reaches a link's target through every handle it opens
// (its own removal of a "link" removes an empty target), so there the link is refused and stays.
TEST(TreeWriterDirectoryTest, ALinkToADirectoryIsRemovedAsALinkWithItsTargetUntouched) {
  // Both targets are needed: a removal that went through the link would fail by itself on a target
  // with files, and only the empty one would silently disappear.
  for (bool target_empty : {false, true}) {
    SCOPED_TRACE(target_empty ? "empty target" : "target with files");
    TempTree tree;
    tree.Dir(u"target");
    if (!target_empty) tree.File(u"target\\keep.txt", "kept");
    DirectoryLink link(tree, u"link", u"target");
    ASSERT_TRUE(link.made());

    const ChangeResult result = Win32TreeWriter().RemoveDirectory(tree.Path(u"link"));

    EXPECT_TRUE(tree.Exists(u"target"));
    if (!target_empty) {
      EXPECT_EQ(tree.Content(u"target\\keep.txt"), "kept");
    }
    if (UnderWine()) {
      EXPECT_THAT(result, Ended(Kind::kFailed, 75, tree.Path(u"link")));
      EXPECT_TRUE(tree.Exists(u"link"));
    } else {
      EXPECT_THAT(result, IsDone());
      EXPECT_FALSE(tree.Exists(u"link"));
    }
  }
}

// The location through the writer, compared with the tree's own as the platform spells it.
TEST(TreeWriterLocationTest, ResolvesEachSpellingToWhereItLeads) {
  TempTree tree;
  tree.Dir(u"LongDirectoryName");
  tree.Dir(u"LongDirectoryName\\Inner");
  tree.Dir(u"target");
  tree.File(u"target\\Keep.txt");
  DirectoryLink link(tree, u"link", u"target");
  ASSERT_TRUE(link.made());
  Text deep;
  for (char16_t level = u'a'; level <= u'e'; ++level) {
    deep += (deep.empty() ? u"" : u"\\") + Text(60, level);
    tree.Dir(deep);
  }
  // GetShortPathNameW gives 0 when it fails, which leaves an empty string for the first check
  // below. On a volume without short names it gives the long name back, and the second check stops
  // the test there.
  std::wstring short_name(MAX_PATH, L'\0');
  short_name.resize(GetShortPathNameW(Native(tree.Path(u"LongDirectoryName")).c_str(), short_name.data(), MAX_PATH));
  ASSERT_FALSE(short_name.empty());
  const Text short_part = LastPart(short_name);
  ASSERT_NE(short_part, u"LongDirectoryName");

  Win32TreeWriter writer;
  // The expected locations are built on this one, so they carry the platform's spelling of the
  // temp folder and not the one the tree was opened with.
  const Outcome<Text> base = writer.ResolvedLocation(tree.Path());
  ASSERT_TRUE(base);
  EXPECT_EQ(Wide(base.value()).find(L"\\\\?\\"), std::wstring::npos);
  // The comparison ignores case, since the resolved path may correct the case of the folders above
  // the tree.
  EXPECT_EQ(CompareStringOrdinal(Wide(base.value()).c_str(), -1, Wide(tree.Path()).c_str(), -1, TRUE), CSTR_EQUAL);

  struct Case {
    Text written;   // below the tree
    Text resolved;  // below the tree's location
  };
  // The part of a path that exists takes its spelling from the disk, and a link gives way to its
  // target. The part that does not exist keeps the spelling it was written in, minus a trailing
  // separator: "LONGDIRECTORYNAME\Not\There Yet\" ends as "LongDirectoryName\Not\There Yet". The
  // last row steps up from the deepest folder and back into it, on a path of more than 300
  // characters.
  const std::vector<Case> cases = {
      {u"LongDirectoryName\\..\\target", u"\\target"},
      {u".\\target\\.", u"\\target"},
      {short_part, u"\\LongDirectoryName"},
      {short_part + u"\\inner", u"\\LongDirectoryName\\Inner"},
      {u"longdirectoryname\\", u"\\LongDirectoryName"},
      {u"LONGDIRECTORYNAME\\Not\\There Yet\\", u"\\LongDirectoryName\\Not\\There Yet"},
      {u"link\\keep.TXT", u"\\target\\Keep.txt"},
      {u"link\\New", u"\\target\\New"},
      {deep + u"\\..\\" + Text(60, u'e') + u"\\Tail", u"\\" + deep + u"\\Tail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.written));
    EXPECT_THAT(writer.ResolvedLocation(tree.Path(c.written)), HasValue(base.value() + c.resolved));
  }
  // A drive's root keeps its backslash, unlike the folders above, and a lower-case drive letter
  // comes back in upper case.
  EXPECT_THAT(writer.ResolvedLocation(u"C:\\"), HasValue(Text(u"C:\\")));
  EXPECT_THAT(writer.ResolvedLocation(u"c:\\."), HasValue(Text(u"C:\\")));
}

// A variable that is not set gives a length of 0 and so an empty text, which the caller has to
// check for.
Text EnvironmentFolder(const wchar_t* name) {
  std::wstring value(MAX_PATH, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), MAX_PATH));
  return Narrow(value);
}

TEST(TreeWriterProtectedTest, RefusesRootsAndTheSystemsOwnFoldersButNotWhatLiesBelow) {
  TempTree tree;
  const Text profile = EnvironmentFolder(L"USERPROFILE");
  const Text windows = EnvironmentFolder(L"SystemRoot");
  const Text programs = EnvironmentFolder(L"ProgramW6432");
  const Text common = EnvironmentFolder(L"CommonProgramW6432");
  const Text programs_x86 = EnvironmentFolder(L"ProgramFiles(x86)");
  // An empty folder would turn rows such as the profile with a backslash into different paths, and
  // they would no longer test what they are there for.
  for (const Text& folder : {profile, windows, programs, common, programs_x86}) ASSERT_FALSE(folder.empty());
  struct Case {
    Text path;
    bool refused;
  };
  // Refusal goes by the exact folder, not by everything under it: the Windows folder is refused
  // but its Temp is not. "Common Files" is refused although it lies below another refused folder,
  // because it is one of the system's own.
  const std::vector<Case> cases = {
      {u"C:\\", true},
      {profile, true},
      {profile + u"\\", true},
      {windows, true},
      {programs, true},
      {common, true},
      {programs_x86, true},
      {programs_x86 + u"\\Common Files", true},
      {profile + u"\\Documents", false},
      {windows + u"\\Temp", false},
      {programs + u"\\Some Program", false},
      {tree.Path(), false},
  };
  Win32TreeWriter writer;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.path));
    // ProtectedFolder is given the resolved location, so the profile with a trailing backslash is
    // judged as the same folder as without it. The refusal names this location, not the path as it
    // was written.
    const Outcome<Text> resolved = writer.ResolvedLocation(c.path);
    ASSERT_TRUE(resolved);
    const std::optional<ErrorRecord> refusal = writer.ProtectedFolder(resolved.value());
    if (c.refused) {
      ASSERT_TRUE(refusal);
      EXPECT_EQ(*refusal, Failure(75, resolved.value()));
    } else {
      EXPECT_EQ(refusal, std::nullopt);
    }
  }
  // A share's root, told by its spelling alone: there is no share here to resolve.
  EXPECT_EQ(writer.ProtectedFolder(u"\\\\server\\share"), Failure(75, u"\\\\server\\share"));
  // One level below the share is no longer a root and is let through.
  EXPECT_EQ(writer.ProtectedFolder(u"\\\\server\\share\\folder"), std::nullopt);
}

}  // namespace
}  // namespace win32::testing
}  // namespace pallwick

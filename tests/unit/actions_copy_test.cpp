// CopyTree and MoveTree over the in-memory file system: what is copied, skipped, made, moved, how
// often a file in use is tried, what a cancel leaves, what a dry run plans, and the log's rows.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <new>

#include "actions_support.h"
#include "component/base/failures.h"

namespace pallwick::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Change = MemoryTreeWriter::Change;
using Kind = ChangeResult::Kind;

// GoogleTest builds a new fixture for each test, so files, settings and recorded calls never carry
// over. Without arguments, the rig's Copy and Move go from C:\src to C:\dst.
class ActionsCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One file at each of three depths, with its own size and day, so a mixed-up copy shows in
    // either value.
    rig.memory.AddFile(u"C:\\src\\a.txt", 10, attribute::kArchive, Day(45000));
    rig.memory.AddFile(u"C:\\src\\sub\\b.txt", 20, attribute::kArchive, Day(45001));
    rig.memory.AddFile(u"C:\\src\\sub\\deeper\\c.log", 30, attribute::kArchive, Day(45002));
  }
  ActionRig rig;
};

TEST_F(ActionsCopyTest, CopiesEveryReportedFileMakingTheDirectoriesOnTheWay) {
  auto counts = rig.Copy();
  ASSERT_TRUE(counts);
  EXPECT_EQ(rig.memory.LengthOf(u"C:\\dst\\a.txt"), 10);
  EXPECT_EQ(rig.memory.LengthOf(u"C:\\dst\\sub\\b.txt"), 20);
  EXPECT_EQ(rig.memory.LengthOf(u"C:\\dst\\sub\\deeper\\c.log"), 30);
  EXPECT_EQ(rig.memory.ReadModified(u"C:\\dst\\sub\\b.txt").value(), Day(45001));
  EXPECT_EQ(counts.value().files_done, 3);
  // 10 + 20 + 30 bytes.
  EXPECT_EQ(counts.value().bytes_done, 60);
  // C:\dst itself counts, along with sub and sub\deeper.
  EXPECT_EQ(counts.value().directories_created, 3);
  EXPECT_EQ(counts.value().files_skipped, 0);
  EXPECT_TRUE(counts.value().finished);
  EXPECT_TRUE(rig.memory.Exists(u"C:\\src\\a.txt"));
  for (const FileCopyRequest& request : rig.writer.Copies()) {
    EXPECT_FALSE(request.replaces);
    EXPECT_FALSE(request.flush);  // a new file: its source is still there
  }
}

TEST_F(ActionsCopyTest, ASecondCopyCopiesNothing) {
  ASSERT_TRUE(rig.Copy());
  // The writer keeps counting over both runs, so the second is measured against this number. For
  // the same reason the three directories below are still those of the first run.
  const std::size_t copies = rig.writer.Calls(Change::kCopy);
  auto again = rig.Copy();
  ASSERT_TRUE(again);
  EXPECT_EQ(rig.writer.Calls(Change::kCopy), copies);
  EXPECT_EQ(rig.writer.Calls(Change::kMakeDirectory), 3u);
  EXPECT_EQ(again.value().files_done, 0);
  EXPECT_EQ(again.value().files_skipped, 3);
  EXPECT_EQ(again.value().directories_created, 0);
}

TEST_F(ActionsCopyTest, AReplacedFileIsFlushedBeforeItTakesTheName) {
  rig.memory.AddFile(u"C:\\dst\\a.txt", 9, attribute::kArchive, Day(44000));
  ASSERT_TRUE(rig.Copy());
  EXPECT_EQ(rig.memory.LengthOf(u"C:\\dst\\a.txt"), 10);
  // Without this flag the test would pass even if no request for a.txt had been made, since the
  // loop would then check nothing.
  bool seen = false;
  for (const FileCopyRequest& request : rig.writer.Copies())
    if (request.destination == u"C:\\dst\\a.txt") {
      seen = true;
      EXPECT_TRUE(request.replaces);
      EXPECT_TRUE(request.flush);
    }
  EXPECT_TRUE(seen);
}

TEST_F(ActionsCopyTest, TheSettingsChooseWhatIsCopied) {
  // Only c.log matches, yet its parents must still be made although no file directly in them is
  // copied.
  rig.settings.walk.filter = {u"*.log"};
  auto counts = rig.Copy();
  ASSERT_TRUE(counts);
  EXPECT_EQ(counts.value().files_done, 1);
  EXPECT_TRUE(rig.memory.Exists(u"C:\\dst\\sub\\deeper\\c.log"));
  EXPECT_FALSE(rig.memory.Exists(u"C:\\dst\\a.txt"));
}

TEST_F(ActionsCopyTest, AReadOnlyDestinationIsAFailureUnlessOverwriteIsThree) {
  // Older and of another size than the source, so the read-only attribute is the only thing in the
  // way of replacing it.
  rig.memory.AddFile(u"C:\\dst\\a.txt", 1, attribute::kArchive | attribute::kReadOnly, Day(1));
  auto refused = rig.Copy();
  ASSERT_TRUE(refused);
  EXPECT_EQ(rig.memory.LengthOf(u"C:\\dst\\a.txt"), 1);
  ASSERT_EQ(rig.events.failures.size(), 1u);
  EXPECT_EQ(rig.events.failures[0].error.number, failure::kPathFileAccessError);
  EXPECT_EQ(refused.value().files_done, 2);  // the others went on

  rig.settings.overwrite = actions::overwrite::kAlways;
  ASSERT_TRUE(rig.Copy());
  EXPECT_EQ(rig.memory.LengthOf(u"C:\\dst\\a.txt"), 10);
  // kAlways also copies b.txt and c.log again although they are unchanged. Their destinations
  // aren't read-only, so only the request for a.txt may ask for the attribute to be cleared.
  for (const FileCopyRequest& request : rig.writer.Copies())
    EXPECT_EQ(request.clear_read_only, request.destination == u"C:\\dst\\a.txt") << std::string(request.destination.begin(), request.destination.end());
}

TEST_F(ActionsCopyTest, AFailureIsRecordedAndTheWorkGoesOn) {
  rig.writer.Inject(Change::kCopy, u"C:\\src\\a.txt", Kind::kFailed, failure::kDiskFull);
  auto counts = rig.Copy();
  ASSERT_TRUE(counts);
  ASSERT_EQ(rig.events.failures.size(), 1u);
  EXPECT_EQ(rig.events.failures[0].error.number, failure::kDiskFull);
  EXPECT_EQ(counts.value().failures, 1u);
  EXPECT_EQ(counts.value().files_done, 2);
  // A failed file doesn't make the run unfinished; that is kept for runs that stop early.
  EXPECT_TRUE(counts.value().finished);
}

// Only a file in use is tried again, as often as Retries says, with RetryWait between the tries.
TEST_F(ActionsCopyTest, OnlyAFileInUseIsTriedAgain) {
  struct Case {
    Kind kind;
    int failing;
    std::size_t calls;
    bool copied;
    std::uint64_t waited;
  };
  // With the rig's settings a file gets three tries, 500 ms apart. Two failures leave the third
  // try to succeed after 1000 ms. Three use up all tries, and the wait is still 1000 ms because
  // none follows the last. The plain failure is injected just once, so a second try would succeed
  // and show up as a copied file.
  const Case cases[] = {
      {Kind::kInUse, 2, 3, true, 2 * 500},
      {Kind::kInUse, 3, 3, false, 2 * 500},
      {Kind::kFailed, 1, 1, false, 0},
  };
  for (const Case& c : cases) {
    // A new rig for each case starts the counts at zero, and held.txt is its only file, so the
    // copy calls are the tries made on it.
    ActionRig fresh;
    fresh.memory.AddFile(u"C:\\src\\held.txt", 5);
    fresh.writer.Inject(Change::kCopy, u"C:\\src\\held.txt", c.kind, failure::kPermissionDenied, c.failing);
    auto counts = fresh.Copy();
    ASSERT_TRUE(counts);
    EXPECT_EQ(fresh.writer.Calls(Change::kCopy), c.calls);
    EXPECT_EQ(fresh.memory.Exists(u"C:\\dst\\held.txt"), c.copied);
    EXPECT_EQ(fresh.pause.waited_ms.load(), c.waited);
    // Both in-use cases retry twice; only the outcome of the last try differs.
    EXPECT_EQ(counts.value().retries, c.kind == Kind::kInUse ? 2u : 0u);
    EXPECT_EQ(fresh.events.failures.size(), c.copied ? 0u : 1u);
  }
}

TEST_F(ActionsCopyTest, ACancelDuringACopyEndsTheCallWithinThatFile) {
  // The cancel arrives while a.txt, the first file, is being copied. That file must not remain at
  // the destination, and the walk must not go on to create sub.
  rig.writer.OnCopy([this](const FileCopyRequest&) { rig.control.Cancel(); });
  auto counts = rig.Copy();
  ASSERT_TRUE(counts);
  EXPECT_EQ(rig.writer.Calls(Change::kCopy), 1u);
  EXPECT_FALSE(rig.memory.Exists(u"C:\\dst\\a.txt"));
  EXPECT_FALSE(rig.memory.Exists(u"C:\\dst\\sub"));
  EXPECT_TRUE(counts.value().cancelled);
  EXPECT_FALSE(counts.value().finished);
  EXPECT_EQ(counts.value().files_done, 0);
  EXPECT_THAT(rig.events.failures, IsEmpty());  // a cancel is no failure
}

TEST_F(ActionsCopyTest, ACancelFromAProgressHandlerEndsTheCallAtTheNextFile) {
  rig.settings.walk.progress_interval_ms = 1;
  rig.clock.step_ms = 1;
  rig.events.on_progress = [this] { rig.control.Cancel(); };
  auto counts = rig.Copy();
  ASSERT_TRUE(counts);
  EXPECT_TRUE(counts.value().cancelled);
  // The report that cancels may come before or after the first copy, so none or one is right, but
  // a second would mean the cancel was missed.
  EXPECT_LE(rig.writer.Calls(Change::kCopy), 1u);
  ASSERT_FALSE(rig.events.progresses.empty());
  // The first report cancels, so no file may be counted as done after it.
  EXPECT_EQ(rig.events.progresses[0].files, static_cast<std::uint64_t>(counts.value().files_done));
}

TEST_F(ActionsCopyTest, OutOfMemoryEndsTheCall) {
  // The exception must not leave Copy: the call returns its counts, unfinished, with the error as
  // the last failure. Unlike a full disk, it stops the run at the first file.
  rig.writer.OnCopy([](const FileCopyRequest&) { throw std::bad_alloc(); });
  auto counts = rig.Copy();
  ASSERT_TRUE(counts);
  EXPECT_FALSE(counts.value().finished);
  ASSERT_FALSE(rig.events.failures.empty());
  EXPECT_EQ(rig.events.failures.back().error.number, failure::kOutOfMemory);
  EXPECT_EQ(rig.writer.Calls(Change::kCopy), 1u);
}

TEST_F(ActionsCopyTest, AMoveOnOneVolumeRenamesAndRemovesTheDirectoriesItEmptied) {
  // Outside the filter below, so it stays behind and keeps sub from becoming empty.
  rig.memory.AddFile(u"C:\\src\\sub\\kept.bin", 1);
  rig.settings.walk.filter = {u"*.txt", u"*.log"};
  auto counts = rig.Move();
  ASSERT_TRUE(counts);
  EXPECT_EQ(rig.writer.Calls(Change::kRename), 3u);
  EXPECT_EQ(rig.writer.Calls(Change::kCopy), 0u);
  EXPECT_TRUE(rig.memory.Exists(u"C:\\dst\\sub\\deeper\\c.log"));
  EXPECT_FALSE(rig.memory.Exists(u"C:\\src\\a.txt"));
  EXPECT_FALSE(rig.memory.Exists(u"C:\\src\\sub\\deeper"));  // emptied
  EXPECT_TRUE(rig.memory.Exists(u"C:\\src\\sub\\kept.bin"));  // sub still holds what the filter left
  EXPECT_TRUE(rig.memory.Exists(u"C:\\src"));                 // never the root
  // Only deeper: sub still holds kept.bin, and the root is kept even when a move empties it.
  EXPECT_EQ(counts.value().directories_removed, 1);
}

TEST_F(ActionsCopyTest, AMoveAcrossVolumesCopiesFlushedThenRemovesTheSource) {
  rig.memory.AddDirectory(u"D:\\");
  auto counts = rig.Move(u"C:\\src", u"D:\\dst");
  ASSERT_TRUE(counts);
  EXPECT_EQ(rig.writer.Calls(Change::kCopy), 3u);
  // These files are new at the destination, and a plain copy wouldn't flush them. A move deletes
  // the source next, so the data has to be on disk before that.
  for (const FileCopyRequest& request : rig.writer.Copies()) EXPECT_TRUE(request.flush);
  EXPECT_EQ(rig.memory.LengthOf(u"D:\\dst\\sub\\b.txt"), 20);
  EXPECT_FALSE(rig.memory.Exists(u"C:\\src\\sub\\b.txt"));
}

TEST_F(ActionsCopyTest, AMoveKeepsASourceWhoseCopyCannotBeShownComplete) {
  rig.memory.AddDirectory(u"D:\\");
  // The copy of a.txt is made, but its length can't be read back, so the source has to stay.
  rig.reader.InjectFailure(RecordingReader::Service::ReadLength, u"D:\\dst\\a.txt", Failure(failure::kDeviceIoError));
  // Here the copy is good but the source can't be removed. Together with a.txt this makes the two
  // failures expected below.
  rig.writer.Inject(Change::kRemoveFile, u"C:\\src\\sub\\b.txt", Kind::kInUse, failure::kPermissionDenied);
  auto counts = rig.Move(u"C:\\src", u"D:\\dst");
  ASSERT_TRUE(counts);
  EXPECT_TRUE(rig.memory.Exists(u"C:\\src\\a.txt"));
  EXPECT_TRUE(rig.memory.Exists(u"C:\\src\\sub\\b.txt"));
  EXPECT_FALSE(rig.memory.Exists(u"C:\\src\\sub\\deeper\\c.log"));
  EXPECT_EQ(rig.events.failures.size(), 2u);
  // Only c.log counts, since a file is moved only once its source is gone.
  EXPECT_EQ(counts.value().files_done, 1);
}

// A dry run decides everything, changes nothing, and plans the rows the real run then writes.
TEST_F(ActionsCopyTest, WhatIfChangesNothingAndPlansTheRowsOfTheRealRun) {
  // The three files cover a skip, a replacement and a purge, so the plan holds each kind of row as
  // well as the directory still to be made.
  rig.memory.AddFile(u"C:\\dst\\a.txt", 10, attribute::kArchive, Day(45000));     // the same
  rig.memory.AddFile(u"C:\\dst\\sub\\b.txt", 1, attribute::kArchive, Day(45001)); // different
  rig.memory.AddFile(u"C:\\dst\\extra.txt", 1);
  rig.settings.purge = true;
  rig.settings.what_if = true;
  auto planned = rig.Copy();
  ASSERT_TRUE(planned);
  EXPECT_EQ(rig.Changes(), 0u);
  EXPECT_EQ(rig.memory.LengthOf(u"C:\\dst\\sub\\b.txt"), 1);
  EXPECT_TRUE(rig.memory.Exists(u"C:\\dst\\extra.txt"));
  const std::vector<std::string> plan = rig.log.Rows();

  // The second run must start with an empty log, or its rows would follow those of the plan.
  rig.log = KeptLog();
  rig.settings.what_if = false;
  auto done = rig.Copy();
  ASSERT_TRUE(done);
  std::vector<std::string> rows = rig.log.Rows();
  // Has to stop the test on a difference, because the loop indexes both lists with the same i.
  ASSERT_EQ(rows.size(), plan.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The last five characters are ",done". Replacing them with ",would" must give the planned row
    // exactly, so a row ending in "same,done" has to match one ending in "same,would". A failed
    // action would end in its error text and stop here.
    ASSERT_EQ(rows[i].substr(rows[i].size() - 5), ",done") << rows[i];
    EXPECT_EQ(rows[i].substr(0, rows[i].size() - 5) + ",would", plan[i]);
  }
  EXPECT_EQ(planned.value().files_done, done.value().files_done);
  EXPECT_EQ(planned.value().files_skipped, done.value().files_skipped);
  EXPECT_EQ(planned.value().files_purged, done.value().files_purged);
  EXPECT_EQ(planned.value().directories_created, done.value().directories_created);
  EXPECT_FALSE(rig.memory.Exists(u"C:\\dst\\extra.txt"));
}

TEST_F(ActionsCopyTest, TheLogWritesEachDecisionAsACsvRow) {
  // The half day in 45000.5 is noon, which appears as 12:00:00 in the last row. The name begins
  // with "=", but the field begins with the drive, and the row is expected to hold it unchanged.
  rig.memory.AddFile(u"C:\\src\\=1+2.txt", 4, attribute::kArchive, Day(45000.5));
  rig.memory.AddFile(u"C:\\dst\\a.txt", 10, attribute::kArchive, Day(45000));
  rig.writer.Inject(Change::kCopy, u"C:\\src\\sub\\b.txt", Kind::kFailed, failure::kDiskFull);
  ASSERT_TRUE(rig.Copy());
  EXPECT_TRUE(rig.log.committed);
  // The text starts with the three bytes of the UTF-8 byte order mark, so the header row begins at
  // offset 3.
  EXPECT_EQ(rig.log.text.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(rig.log.text.substr(3, rig.log.text.find("\r\n") - 3), "Action,Source,Destination,Size,Modified,Reason,Result");
  // Rows follow the walk: sub is entered where it is met, so the file added last comes after
  // everything below it. C:\dst has no mkdir row because a.txt already lies there. Directory rows
  // leave size and time empty, and a failed copy has its error number and message in place of
  // "done" while later rows go on.
  EXPECT_THAT(rig.log.Rows(),
              ElementsAre("skip,C:\\src\\a.txt,C:\\dst\\a.txt,10,2023-03-15 00:00:00,same,done",
                          "mkdir,C:\\src\\sub,C:\\dst\\sub,,,missing,done",
                          "copy,C:\\src\\sub\\b.txt,C:\\dst\\sub\\b.txt,20,2023-03-16 00:00:00,missing,"
                          "61 Disk full: C:\\src\\sub\\b.txt",
                          "mkdir,C:\\src\\sub\\deeper,C:\\dst\\sub\\deeper,,,missing,done",
                          "copy,C:\\src\\sub\\deeper\\c.log,C:\\dst\\sub\\deeper\\c.log,30,2023-03-17 00:00:00,missing,done",
                          "copy,C:\\src\\=1+2.txt,C:\\dst\\=1+2.txt,4,2023-03-15 12:00:00,missing,done"));
}

}  // namespace
}  // namespace pallwick::testing

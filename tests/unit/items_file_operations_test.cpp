// CreateNewDirectory, IsExists, DeleteFromDisk and CopyFile over the in-memory file system.

#include <cstdint>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "component/base/failures.h"
#include "items/file_operations.h"
#include "test_rig.h"
#include "support/value_printer.h"

namespace pallwick {
namespace {

using testing::OpaqueWithoutText;
using testing::OpaqueWithText;
using testing::Rig;
using Service = RecordingReader::Service;

// Runs the four file operations against an in-memory tree and checks what they leave in the tree,
// in the collected events, in the log of service calls and in the error properties of rig.tricks.
// IsExists and CopyFileTo may rewrite the path variable they are given, so tests that check it
// keep it in a named Value. Tables that need a different tree build a Rig per case; tables that
// share the fixture's rig have to clear its log or events wherever they count per case.
class FileOperationsTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for every test, so this one file is the whole starting tree
  // and no test sees another's changes. The length 1234 is distinctive enough to recognise in a
  // copy.
  FileOperationsTest() {
    rig.tree.AddFile(u"C:\\d\\f.txt", 1234);
    // Starts the log empty, so call counts and argument lists cover only what the test itself
    // does.
    rig.ClearLog();
  }
  // The arguments the file system was given for one service, in order.
  std::vector<Text> ArgumentsOf(Service service) const {
    // Calls of other services are passed over. Comparing the whole vector therefore proves how
    // often the service was called as well as with what.
    std::vector<Text> arguments;
    for (const auto& call : rig.log.Calls())
      if (call.service == service) arguments.push_back(call.argument);
    return arguments;
  }
  // Keeps the order of the events, so one comparison checks their count, sequence and numbers
  // together.
  std::vector<std::int16_t> EventNumbers() const {
    std::vector<std::int16_t> numbers;
    for (const auto& seen : rig.events.seen) numbers.push_back(seen.number);
    return numbers;
  }
  // Puts recognisable values in place before the call, so that a property left alone can be told
  // from one that was cleared or rewritten.
  void PresetErrors() {
    rig.tricks.error_num = 1;
    rig.tricks.error_desc = u"before";
    rig.tricks.error_src = u"before source";
  }

  Rig rig;
};

// ---- CreateNewDirectory

TEST_F(FileOperationsTest, CreateNewDirectoryMakesOneLevelFromThePathAsGiven) {
  // The trailing separator reaches the MakeDirectory service unchanged; unlike IsExists, this call
  // does not trim its argument.
  CreateNewDirectory(rig.tricks, Value(u"C:\\d\\new\\"));

  EXPECT_TRUE(rig.tree.Exists(u"C:\\d\\new"));
  EXPECT_EQ(ArgumentsOf(Service::MakeDirectory), std::vector<Text>{u"C:\\d\\new\\"});
  EXPECT_EQ(rig.events.count(), 0u);
}

// The three cases are a directory that exists already, a parent that is missing, and a Null that
// has no path text.
TEST_F(FileOperationsTest, CreateNewDirectoryRecordsOneFailureWhenItCannotMakeIt) {
  struct Case { Value path; std::int16_t number; };
  const Case cases[] = {
      {Value(u"C:\\d"), failure::kPathFileAccessError},
      {Value(u"C:\\missing\\new"), failure::kPathNotFound},
      {Value(Null{}), failure::kInvalidUseOfNull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.path));
    // A rig per case keeps the event count at exactly one and stops error_num from carrying over
    // from the case before.
    Rig fresh;
    fresh.tree.AddDirectory(u"C:\\d");
    CreateNewDirectory(fresh.tricks, c.path);
    ASSERT_EQ(fresh.events.count(), 1u);
    EXPECT_EQ(fresh.events.seen[0].number, c.number);
    EXPECT_EQ(fresh.tricks.error_num, c.number);
  }
  EXPECT_FALSE(rig.tree.Exists(u"C:\\missing"));
}

// ---- IsExists

TEST_F(FileOperationsTest, IsExistsFindsFilesOfEverySizeAndLeavesTheVariableAlone) {
  // Zero is a valid length: an empty file must count as existing, so the answer cannot be taken
  // from a length above zero.
  rig.tree.AddFile(u"C:\\d\\empty", 0);
  // 3 * 2^30 is 3,221,225,472 bytes, past the signed 32-bit maximum of 2,147,483,647; cut to 32
  // bits it would read as -1,073,741,824.
  rig.tree.AddFile(u"C:\\d\\huge", std::int64_t{3} << 30);  // a negative 32-bit length once hid it
  for (const char16_t* name : {u"C:\\d\\f.txt", u"C:\\d\\empty", u"C:\\d\\huge"}) {
    SCOPED_TRACE(::testing::PrintToString(Text(name)));
    Value path(name);
    EXPECT_TRUE(IsExists(rig.tricks, path));
    EXPECT_EQ(path, Value(name));
  }
  EXPECT_EQ(rig.events.count(), 0u);
}

// A failed length query is what makes the path missing: it is recorded once as kFileNotFound, and
// the variable stays as given.
TEST_F(FileOperationsTest, IsExistsAnswersFalseWithOneFailureForAMissingPath) {
  Value path(u"C:\\d\\nothing.txt");

  EXPECT_FALSE(IsExists(rig.tricks, path));

  EXPECT_EQ(EventNumbers(), std::vector<std::int16_t>{failure::kFileNotFound});
  EXPECT_EQ(path, Value(u"C:\\d\\nothing.txt"));
}

// Only the last character is looked at, and only once: "f.txt\/" loses the slash and keeps the
// backslash. An opaque value that has a text form is replaced by plain text when its separator
// goes.
TEST_F(FileOperationsTest, IsExistsRemovesOneTrailingSeparatorFromTheVariable) {
  struct Case { Value given; Value after; };
  const Case cases[] = {
      {Value(u"C:\\d\\f.txt\\"), Value(u"C:\\d\\f.txt")},
      {Value(u"C:\\d\\f.txt/"), Value(u"C:\\d\\f.txt")},
      {Value(u"C:\\d\\f.txt\\/"), Value(u"C:\\d\\f.txt\\")},
      {OpaqueWithText(u"C:\\d\\f.txt\\"), Value(u"C:\\d\\f.txt")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.given));
    rig.ClearLog();
    // The call writes to its argument, so each case works on a copy and c.given stays available
    // for comparison.
    Value path = c.given;
    (void)IsExists(rig.tricks, path);
    EXPECT_EQ(path, c.after);
    // The length is read once, with the shortened text, so trimming has to come before the query.
    // The answer itself is not checked here.
    EXPECT_EQ(ArgumentsOf(Service::ReadLength), std::vector<Text>{*c.after.AsText()});
  }
}

// Only a removed separator rewrites the variable: a number or a Null keeps its kind.
TEST_F(FileOperationsTest, IsExistsLeavesAValueWithoutTrailingSeparatorExactlyAsItWas) {
  // "5" is a relative name. It finds this file because the rig's current directory is the root of
  // C:, and the number 5 reaches the same file through its text form.
  rig.tree.AddFile(u"C:\\5", 1);
  struct Case { Value given; bool exists; std::size_t events; };
  const Case cases[] = {
      {OpaqueWithText(u"5"), true, 0},
      {Value(std::int32_t{5}), true, 0},
      {Value(Null{}), false, 1},
      {OpaqueWithoutText(), false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.given));
    // The rig is shared by all cases, so earlier events have to go before this case's count is
    // taken.
    rig.events.seen.clear();
    Value path = c.given;
    EXPECT_EQ(IsExists(rig.tricks, path), c.exists);
    EXPECT_EQ(path, c.given);
    EXPECT_EQ(rig.events.count(), c.events);
  }
}

// Empty text has no last character to inspect, so the trimming must cope with length zero. The
// number of the failure is left open; only its count is fixed.
TEST_F(FileOperationsTest, IsExistsOnEmptyTextAnswersFalseWithOneFailure) {
  Value path(u"");

  EXPECT_FALSE(IsExists(rig.tricks, path));

  EXPECT_EQ(rig.events.count(), 1u);
  EXPECT_EQ(path, Value(u""));
}

// A length of -1 is an answer and not a failed query: the result is false, yet no event is raised
// and error_num keeps its preset 1.
TEST_F(FileOperationsTest, IsExistsAnswersFalseSilentlyForANegativeLength) {
  rig.tree.AddFile(u"C:\\d\\odd", -1);
  PresetErrors();
  Value path(u"C:\\d\\odd");

  EXPECT_FALSE(IsExists(rig.tricks, path));

  EXPECT_EQ(rig.events.count(), 0u);
  EXPECT_EQ(rig.tricks.error_num, 1);
}

// ---- DeleteFromDisk

TEST_F(FileOperationsTest, DeleteFromDiskDeletesTheMatchingFiles) {
  // Together with the fixture's f.txt this gives the pattern two matches, which shows that
  // deletion does not stop at the first; b.log must survive.
  rig.tree.AddFile(u"C:\\d\\a.txt");
  rig.tree.AddFile(u"C:\\d\\b.log");

  EXPECT_TRUE(DeleteFromDisk(rig.tricks, Value(u"C:\\d\\*.txt")));

  EXPECT_FALSE(rig.tree.Exists(u"C:\\d\\a.txt"));
  EXPECT_FALSE(rig.tree.Exists(u"C:\\d\\f.txt"));
  EXPECT_TRUE(rig.tree.Exists(u"C:\\d\\b.log"));
  EXPECT_EQ(rig.events.count(), 0u);
}

TEST_F(FileOperationsTest, DeleteFromDiskWithNoMatchAnswersFalseWithOne53) {
  EXPECT_FALSE(DeleteFromDisk(rig.tricks, Value(u"C:\\d\\*.doc")));

  EXPECT_EQ(EventNumbers(), std::vector<std::int16_t>{failure::kFileNotFound});
  EXPECT_TRUE(rig.tree.Exists(u"C:\\d\\f.txt"));
}

// Nothing is trimmed from a delete pattern. With the separator left on it is a bad file name, so
// f.txt stays although "*.txt" alone would match it.
TEST_F(FileOperationsTest, DeleteFromDiskPassesThePatternOnWithItsTrailingSeparator) {
  (void)DeleteFromDisk(rig.tricks, Value(u"C:\\d\\*.txt\\"));

  ASSERT_EQ(rig.events.count(), 1u);
  // Building the expected description from the untrimmed pattern checks the text that was passed
  // on, not merely the kind of failure.
  EXPECT_EQ(rig.events.seen[0].description, Failure(failure::kBadFileName, u"C:\\d\\*.txt\\").description);
  EXPECT_TRUE(rig.tree.Exists(u"C:\\d\\f.txt"));
}

TEST_F(FileOperationsTest, DeleteFromDiskLeavesWhatOnlyAShortNameMatchedAndFindsNothingToDelete) {
  rig.tree.AddFile(u"C:\\d\\f.txtx");
  rig.tree.SetShortName(u"C:\\d\\f.txtx", u"F~1.TXT");
  // With f.txt gone, f.txtx is the only candidate. Its short name F~1.TXT fits "*.txt" but its
  // long name does not, so the result is the same as for no match.
  rig.tree.Remove(u"C:\\d\\f.txt");
  EXPECT_FALSE(DeleteFromDisk(rig.tricks, Value(u"C:\\d\\*.txt")));
  EXPECT_EQ(EventNumbers(), std::vector<std::int16_t>{failure::kFileNotFound});
  EXPECT_TRUE(rig.tree.Exists(u"C:\\d\\f.txtx"));
}

// ---- CopyFile

TEST_F(FileOperationsTest, CopyFileTakesTheDestinationFirst) {
  Value source(u"C:\\d\\f.txt");

  EXPECT_TRUE(CopyFileTo(rig.tricks, Value(u"C:\\d\\copy.txt"), source));

  EXPECT_EQ(rig.tree.LengthOf(u"C:\\d\\copy.txt"), 1234);
  EXPECT_EQ(rig.tree.LengthOf(u"C:\\d\\f.txt"), 1234);
  // The log writes a copy as source|destination, the reverse of CopyFileTo's argument order, so
  // swapped arguments would show here.
  EXPECT_EQ(ArgumentsOf(Service::Copy), std::vector<Text>{u"C:\\d\\f.txt|C:\\d\\copy.txt"});
  EXPECT_EQ(rig.events.count(), 0u);
}

// The destination keeps its separator and reaches the service as "C:\e\"; only the source goes
// through the trimming that IsExists also does.
TEST_F(FileOperationsTest, CopyFileRemovesATrailingSeparatorFromTheSourceOnly) {
  Value source(u"C:\\d\\f.txt\\");
  const Value destination(u"C:\\e\\");

  CopyFileTo(rig.tricks, destination, source);

  EXPECT_EQ(source, Value(u"C:\\d\\f.txt"));
  EXPECT_EQ(ArgumentsOf(Service::Copy), std::vector<Text>{u"C:\\d\\f.txt|C:\\e\\"});
}

// The event carries kFileNotFound from the existence check. Afterwards error_num becomes -1 and
// error_desc the fixed text, while error_src keeps what the event stored, so handler and caller
// see different numbers.
TEST_F(FileOperationsTest, CopyFileWithAMissingSourceRecordsItsOwnFailureOverTheEvent) {
  PresetErrors();
  Value source(u"C:\\d\\nothing.txt");

  EXPECT_FALSE(CopyFileTo(rig.tricks, Value(u"C:\\d\\copy.txt"), source));

  ASSERT_EQ(rig.events.count(), 1u);
  EXPECT_EQ(rig.events.seen[0].number, failure::kFileNotFound);
  EXPECT_EQ(rig.tricks.error_num, -1);
  EXPECT_EQ(rig.tricks.error_desc, u"Source File does not exist");
  EXPECT_EQ(rig.tricks.error_src, rig.events.seen[0].source);
  EXPECT_NE(rig.tricks.error_src, u"before source");
  EXPECT_EQ(rig.log.CountCalls(Service::Copy), 0u);
  EXPECT_FALSE(rig.tree.Exists(u"C:\\d\\copy.txt"));
}

// Without an event nothing writes error_src, so the preset source survives next to the new number
// and description.
TEST_F(FileOperationsTest, CopyFileWithANegativeSourceLengthRaisesNoEventAndKeepsErrorSrc) {
  rig.tree.AddFile(u"C:\\d\\odd", -1);
  PresetErrors();
  Value source(u"C:\\d\\odd");

  EXPECT_FALSE(CopyFileTo(rig.tricks, Value(u"C:\\d\\copy"), source));

  EXPECT_EQ(rig.events.count(), 0u);
  EXPECT_EQ(rig.tricks.error_num, -1);
  EXPECT_EQ(rig.tricks.error_desc, u"Source File does not exist");
  EXPECT_EQ(rig.tricks.error_src, u"before source");
  EXPECT_EQ(rig.log.CountCalls(Service::Copy), 0u);
}

TEST_F(FileOperationsTest, CopyFileRecordsAFailedCopyOrADestinationWithoutText) {
  // `copies` tells how far the call got: a missing target directory fails inside the Copy service,
  // a destination without text before the service is reached. In both cases error_num keeps the
  // failure's own number, not -1.
  struct Case { Value destination; std::int16_t number; std::size_t copies; };
  const Case cases[] = {
      {Value(u"C:\\missing\\copy.txt"), failure::kPathNotFound, 1},
      {OpaqueWithoutText(), failure::kTypeMismatch, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.destination));
    Rig fresh;
    fresh.tree.AddFile(u"C:\\d\\f.txt", 5);
    Value source(u"C:\\d\\f.txt");
    EXPECT_FALSE(CopyFileTo(fresh.tricks, c.destination, source));
    ASSERT_EQ(fresh.events.count(), 1u);
    EXPECT_EQ(fresh.tricks.error_num, c.number);
    EXPECT_EQ(fresh.log.CountCalls(Service::Copy), c.copies);
  }
}

TEST_F(FileOperationsTest, CopyFileReplacesAnExistingDestination) {
  // The old length 9 differs from the source's 1234, so the final check can only pass if the file
  // was really replaced.
  rig.tree.AddFile(u"C:\\d\\old.txt", 9);
  Value source(u"C:\\d\\f.txt");

  EXPECT_TRUE(CopyFileTo(rig.tricks, Value(u"C:\\d\\old.txt"), source));

  EXPECT_EQ(rig.tree.LengthOf(u"C:\\d\\old.txt"), 1234);
}

// Copying a file onto itself would destroy it; only the file system can tell two spellings apart.
TEST_F(FileOperationsTest, CopyFileOntoItselfIsRefusedAndLeavesTheFileIntact) {
  // The spellings are the same text, another letter case with forward slashes, and a "." step in
  // the path. Comparing texts would catch only the first.
  for (const char16_t* destination : {u"C:\\d\\f.txt", u"c:/D/F.TXT", u"C:\\d\\.\\f.txt"}) {
    SCOPED_TRACE(::testing::PrintToString(Text(destination)));
    // error_num still holds the same number from the previous spelling, so a fresh event count is
    // what proves that this copy was refused too.
    rig.events.seen.clear();
    Value source(u"C:\\d\\f.txt");
    EXPECT_FALSE(CopyFileTo(rig.tricks, Value(destination), source));
    ASSERT_EQ(rig.events.count(), 1u);
    EXPECT_EQ(rig.tricks.error_num, failure::kPathFileAccessError);
    EXPECT_TRUE(rig.tricks.error_desc.ends_with(destination));
    EXPECT_EQ(rig.tree.LengthOf(u"C:\\d\\f.txt"), 1234);
  }
}

}  // namespace
}  // namespace pallwick

// DirScanRecursive, DirScanSimple and RemoveFromDirList on the in-memory file system.

#include "listing/directory_list.h"
#include "listing/file_listing.h"
#include "listing_support.h"

namespace pallwick::testing {
namespace {

// Exercises the two directory scans, which append sub-directories to DirList, and
// RemoveFromDirList, which deletes the entries containing a text. The table built from this type
// runs every path spelling through both scans and states the variable, the list and the failures
// expected afterwards. DirList outlives a call, so scanning twice on one rig meets its own entries
// again as duplicates. The removal tests fill DirList by hand or swap in a collection that refuses
// removals or answers falsely, to show that the loop still ends.
struct PathCase {
  const char* label;
  Value given;
  Value afterwards;  // what the caller's variable holds after the call
  Texts recursive;   // DirScanRecursive's DirList
  Texts simple;      // DirScanSimple's DirList
  Numbers failures;
};

// C:\data holds sub, which holds deeper; the current drive's root holds data alone.
std::vector<PathCase> PathCases() {
  // An entry is the base text, a backslash and the name found, so the caller's spelling survives:
  // "C:/data" gives "C:/data\sub". An empty base gives "\data", a path from the root of the
  // current drive.
  return {
      {"plain", Value(u"C:\\data"), Value(u"C:\\data"), {u"C:\\data\\sub", u"C:\\data\\sub\\deeper"},
       {u"C:\\data\\sub"}, {}},
      {"trailing backslash", Value(u"C:\\data\\"), Value(u"C:\\data"),
       {u"C:\\data\\sub", u"C:\\data\\sub\\deeper"}, {u"C:\\data\\sub"}, {}},
      {"trailing slash", Value(u"C:\\data/"), Value(u"C:\\data"), {u"C:\\data\\sub", u"C:\\data\\sub\\deeper"},
       {u"C:\\data\\sub"}, {}},
      {"forward slashes kept", Value(u"C:/data"), Value(u"C:/data"), {u"C:/data\\sub", u"C:/data\\sub\\deeper"},
       {u"C:/data\\sub"}, {}},
      {"letter case kept", Value(u"c:\\DATA"), Value(u"c:\\DATA"), {u"c:\\DATA\\sub", u"c:\\DATA\\sub\\deeper"},
       {u"c:\\DATA\\sub"}, {}},
      {"empty: root of the current drive", Value(), Value(u""),
       {u"\\data", u"\\data\\sub", u"\\data\\sub\\deeper"}, {u"\\data"}, {}},
      {"Null: recorded, kept, root", Value(Null{}), Value(Null{}),
       {u"\\data", u"\\data\\sub", u"\\data\\sub\\deeper"}, {u"\\data"}, {failure::kInvalidUseOfNull}},
      // No text form: recorded by the normalisation and again by the base text, which stays empty.
      {"no text form", OpaqueWithoutText(), Value(), {}, {},
       {failure::kTypeMismatch, failure::kTypeMismatch, failure::kBadFileName}},
  };
}

// Naming the deepest directory is enough; its parents C:\data and C:\data\sub come into being with
// it.
void AddDataTree(MemoryReader& fs) { fs.AddDirectory(u"C:\\data\\sub\\deeper"); }

TEST(DirScan, NormalisesThePathArgumentAndBuildsEntriesFromItsText) {
  using Scan = void (*)(Tricks&, Value&);
  for (const PathCase& c : PathCases()) {
    SCOPED_TRACE(c.label);
    // Both scans have the same signature, so one body can check them through a function pointer,
    // each paired with its own column of the table.
    for (const auto& [scan, expected] : {std::pair<Scan, Texts>{DirScanRecursive, c.recursive},
                                         std::pair<Scan, Texts>{DirScanSimple, c.simple}}) {
      SCOPED_TRACE(scan == DirScanRecursive ? "recursive" : "simple");
      // A scan adds to the list it finds, so reusing a rig would turn the second scan's entries
      // into duplicate failures.
      Rig rig;
      AddDataTree(rig.tree);
      Value path = c.given;
      scan(rig.tricks, path);
      EXPECT_EQ(Rig::Texts(*rig.tricks.DirList()), expected);
      EXPECT_EQ(EventNumbers(rig.events), c.failures);
      // An opaque value is compared by the object it holds, since it must be the same one after
      // the call; `afterwards` is not used for it.
      if (c.given.AsOpaque())
        EXPECT_EQ(path.AsOpaque(), c.given.AsOpaque()) << "a value without text form stays as it was";
      else
        EXPECT_EQ(path, c.afterwards);
    }
  }
}

// 48 is 16 + 32, 17 is 16 + 1 and 18 is 16 + 2. The simple scan accepts a plain directory only,
// while the recursive one also takes the archive combination.
TEST(DirScan, FortyEightIsListedByTheRecursiveScanOnlyAndSeventeenOrEighteenByNeither) {
  // Two identical trees on separate rigs keep the lists apart and let the attribute queries of the
  // simple scan be counted alone.
  Rig recursive, simple;
  for (Rig* rig : {&recursive, &simple}) {
    rig->tree.AddDirectory(u"C:\\t\\plain");
    rig->tree.AddDirectory(u"C:\\t\\archived", 48);
    rig->tree.AddDirectory(u"C:\\t\\readonly", 17);
    rig->tree.AddDirectory(u"C:\\t\\hidden", 18);
    rig->tree.AddFile(u"C:\\t\\file");
  }
  Value path(u"C:\\t");
  DirScanRecursive(recursive.tricks, path);
  DirScanSimple(simple.tricks, path);
  EXPECT_EQ(Rig::Texts(*recursive.tricks.DirList()), (Texts{u"C:\\t\\plain", u"C:\\t\\archived"}));
  EXPECT_EQ(Rig::Texts(*simple.tricks.DirList()), (Texts{u"C:\\t\\plain"}));
  EXPECT_EQ(AttributeQueries(simple, u"C:\\t\\archived"), 1u) << "one look only";
}

// Holds one example tree for the simple scan. Calling Scan again in a test keeps DirList and the
// events of the first call, which the duplicate tests rely on.
class SimpleScan : public ::testing::Test {
 protected:
  void SetUp() override { AddExampleTree(rig.tree, u"C:\\start"); }
  void Scan() {
    // A new variable for each scan, because the call may rewrite the path it is given.
    Value path(u"C:\\start");
    DirScanSimple(rig.tricks, path);
  }
  Texts DirList() { return Rig::Texts(*rig.tricks.DirList()); }
  Rig rig;
};

TEST_F(SimpleScan, ListsOneLevelWithOneReadAndRestartsAfterEveryAcceptedEntry) {
  Scan();
  EXPECT_EQ(DirList(), (Texts{u"C:\\start\\A", u"C:\\start\\B"}));
  EXPECT_EQ(rig.events.count(), 0u);
  // 5 entries, A at 3 and B at 5.
  EXPECT_EQ(LogicalListingCalls(rig), 1u + 5u + 3u + 5u);
  EXPECT_EQ(rig.log.PhysicalReads(), 1u);
}

// An entry whose attributes cannot be read is kept rather than dropped, so the plain file lands
// between A and B and the failure is recorded once.
TEST_F(SimpleScan, AFailedAttributeLookAddsTheEntry) {
  rig.log.InjectFailure(Service::ReadAttributes, u"C:\\start\\file.txt", Injected(57), 1);
  Scan();
  EXPECT_EQ(DirList(), (Texts{u"C:\\start\\A", u"C:\\start\\file.txt", u"C:\\start\\B"}));
  EXPECT_EQ(EventNumbers(rig.events), Numbers{57});
}

// The second scan finds both keys taken. Each refusal is recorded and the scan goes on, so the
// list does not grow and two events remain.
TEST_F(SimpleScan, ASecondScanRecordsOneDuplicatePerSubDirectory) {
  Scan();
  Scan();
  EXPECT_EQ(DirList(), (Texts{u"C:\\start\\A", u"C:\\start\\B"}));
  EXPECT_EQ(EventNumbers(rig.events), Numbers(2, failure::kDuplicateKey));
}

TEST_F(SimpleScan, GoesOnWithItsOwnListingAfterAnEventHandlerListedElsewhere) {
  rig.tree.AddFile(u"C:\\other\\x.txt");
  rig.tree.AddFile(u"C:\\other\\y.txt");
  rig.tree.AddFile(u"C:\\other\\z.txt");
  // Fills DirList before the handler is installed, so that in the next scan both additions fail
  // and raise an event.
  Scan();
  rig.events.handler = [this] {
    Value dir(u"C:\\other");
    FileScanSimple(rig.tricks, dir, Value(u"*"));
  };
  Scan();  // every addition is a duplicate, and each event moves the shared enumeration to C:\other
  EXPECT_EQ(DirList(), (Texts{u"C:\\start\\A", u"C:\\start\\B"}));
  EXPECT_EQ(EventNumbers(rig.events), Numbers(2, failure::kDuplicateKey));
  // The handler ran twice and listed three files each time, so six entries prove that the
  // enumeration really was moved during the scan.
  EXPECT_EQ(Rig::Texts(*rig.tricks.FileList()).size(), 6u);
}

// The listing breaks after its third entry, which is A. B is never reached, and the single event
// shows that the failed step is not tried again.
TEST_F(SimpleScan, AFailingListNextEndsTheScanOnce) {
  rig.log.InjectBreak(u"C:\\start\\", 3, Injected(57), -1);
  Scan();
  EXPECT_EQ(DirList(), (Texts{u"C:\\start\\A"}));
  EXPECT_EQ(EventNumbers(rig.events), Numbers{57});
}

// 40000 does not fit a 16-bit error number. The recursive scan catches that inside and records an
// overflow in its place; the simple scan lets the EscapedFailure through to its caller.
TEST(DirScanRecursive, AFailureEscapingTheWalkIsRecordedAndAPublicScanPassesItsOwnOn) {
  Rig rig;
  AddExampleTree(rig.tree, u"C:\\start");
  rig.log.InjectFailure(Service::ReadListing, u"C:\\start\\", Injected(40000));
  Value path(u"C:\\start");
  DirScanRecursive(rig.tricks, path);
  EXPECT_EQ(EventNumbers(rig.events), Numbers{failure::kOverflow});
  // A marker set between the two calls: if the second scan recorded anything, error_src would no
  // longer hold it.
  rig.tricks.error_src = u"someone";
  EXPECT_THROW(DirScanSimple(rig.tricks, path), EscapedFailure);
  EXPECT_EQ(rig.events.count(), 1u);
  EXPECT_EQ(rig.tricks.error_num, failure::kOverflow) << "an error of the call records nothing";
  EXPECT_EQ(rig.tricks.error_src, u"someone");
}

// ---- RemoveFromDirList --------------------------------------------------------------------------

struct RemoveCase {
  const char* label;
  std::vector<Value> entries;
  Value str;
  // Compared as values and not as texts, so a Null that stays is told apart from an empty text.
  std::vector<Value> left;
  std::int16_t removed;
  Numbers failures;
};

TEST(RemoveFromDirList, RemovesEveryEntryContainingTheText) {
  const Value a(u"C:\\a\\x"), b(u"C:\\a\\y"), c(u"C:\\b\\z"), upper(u"C:\\DATA"), lower(u"C:\\data");
  // In the first case removing a at position 2 moves b into that position, so an index that moved
  // on regardless would skip b. A search value without a text form fails its comparison at every
  // entry, and each entry is removed all the same.
  const RemoveCase cases[] = {
      {"adjacent matches", {c, a, b, c}, Value(u"\\a\\"), {c, c}, 2, {}},
      {"start, middle and end", {a, b, c}, Value(u"C:"), {}, 3, {}},
      {"end", {a, b, c}, Value(u"\\y"), {a, c}, 1, {}},
      {"letter case matters", {upper, lower}, Value(u"data"), {upper}, 1, {}},
      {"no wildcards", {a, b}, Value(u"*"), {a, b}, 0, {}},
      {"empty text: every non-empty entry", {a, Value(u""), b}, Value(u""), {Value(u"")}, 2, {}},
      {"Empty value as empty text", {a, b}, Value(), {}, 2, {}},
      {"Null matches nothing", {a, b}, Value(Null{}), {a, b}, 0, {}},
      {"a Null entry matches nothing", {Value(Null{}), a}, Value(u""), {Value(Null{})}, 1, {}},
      {"no text form: every entry, one failure each", {a, b, c}, OpaqueWithoutText(), {}, 3,
       Numbers(3, failure::kTypeMismatch)},
      {"an empty list", {}, Value(u""), {}, 0, {}},
  };
  for (const RemoveCase& rc : cases) {
    SCOPED_TRACE(rc.label);
    Rig rig;
    // Entries go in without a key, so the same path can stand in the list twice, as c does in the
    // first case.
    for (const Value& entry : rc.entries) ASSERT_THAT(rig.tricks.DirList()->Add(entry, std::nullopt), Succeeds());
    EXPECT_EQ(RemoveFromDirList(rig.tricks, rc.str), rc.removed);
    std::vector<Value> left;
    // Positions in the collection start at 1, so the last one equals Count.
    for (std::int32_t i = 1; i <= rig.tricks.DirList()->Count().value(); ++i)
      left.push_back(rig.tricks.DirList()->Item(i).value());
    EXPECT_EQ(left, rc.left);
    EXPECT_EQ(EventNumbers(rig.events), rc.failures);
  }
}

// All 32,770 matches have to go although the answer stops at 32767. The overflow is recorded once,
// not for each of the three removals past the limit.
TEST(RemoveFromDirList, RemovesMoreThan32767EntriesAndAnswersTheHighestCountWithOneOverflow) {
  Rig rig;
  for (int i = 0; i < 32770; ++i) ASSERT_TRUE(rig.tricks.DirList()->Add(Value(u"C:\\d" + Decimal(i)), std::nullopt).ok());
  ASSERT_TRUE(rig.tricks.DirList()->Add(Value(u"D:\\kept"), std::nullopt).ok());
  EXPECT_EQ(RemoveFromDirList(rig.tricks, Value(u"C:\\")), 32767);
  EXPECT_EQ(Rig::Texts(*rig.tricks.DirList()), Texts{u"D:\\kept"});
  EXPECT_EQ(EventNumbers(rig.events), Numbers{failure::kOverflow});
}

// The edge of the 16-bit answer: 32,767 removals are answered as they are; one more is the overflow.
TEST(RemoveFromDirList, AnswersExactly32767RemovalsWithoutAFailureAndOneMoreAsTheOverflow) {
  struct Edge {
    int matching;
    Numbers failures;
  };
  // Both cases answer 32767, so the return value alone cannot tell them apart; only the recorded
  // overflow marks the second as cut off.
  for (const Edge& edge : {Edge{32767, {}}, Edge{32768, {failure::kOverflow}}}) {
    SCOPED_TRACE(edge.matching);
    Rig rig;
    for (int i = 0; i < edge.matching; ++i)
      ASSERT_TRUE(rig.tricks.DirList()->Add(Value(u"C:\\d" + Decimal(i)), std::nullopt).ok());
    ASSERT_TRUE(rig.tricks.DirList()->Add(Value(u"D:\\kept"), std::nullopt).ok());
    EXPECT_EQ(RemoveFromDirList(rig.tricks, Value(u"C:\\")), 32767);
    EXPECT_EQ(Rig::Texts(*rig.tricks.DirList()), Texts{u"D:\\kept"});
    EXPECT_EQ(EventNumbers(rig.events), edge.failures);
  }
}

TEST(RemoveFromDirList, AnEntryThatCannotBeRemovedIsTriedAgainOnceAndLeft) {
  Rig rig;
  auto stubborn = std::make_shared<StubbornCollection>();
  // From here on the collection can be filled and read but nothing can be taken out of it.
  stubborn->refuse_removals = true;
  for (const char16_t* entry : {u"C:\\a", u"C:\\b"}) ASSERT_TRUE(stubborn->Add(Value(entry), std::nullopt).ok());
  rig.tricks.SetDirList(stubborn);
  RemoveFromDirList(rig.tricks, Value(u"C:"));  // ends
  EXPECT_EQ(Rig::Texts(*stubborn), (Texts{u"C:\\a", u"C:\\b"}));
  // Four failures are two entries with two attempts each; a loop that insisted on success would
  // never finish.
  EXPECT_EQ(EventNumbers(rig.events), Numbers(4, failure::kSubscriptOutOfRange));
}

// A client's collection that lies about its count or its entries: the filtering ends within a few
// calls. A count beyond the list ends where the first position past the list can be neither read nor
// removed; removals that keep their entries end once as many were taken as the list first counted.
TEST(RemoveFromDirList, EndsWithinAFewCallsWhateverTheCollectionAnswers) {
  // `removed` is what the call answers and `left` is what the collection really holds; the two
  // need not add up when the collection lies.
  struct Lie {
    const char* label;
    void (*set)(LyingCollection&);
    std::int16_t removed;
    std::int32_t left;
    Numbers failures;
  };
  const Numbers three_mismatches(3, failure::kTypeMismatch);
  // Where removals keep their entries, the three mismatches are followed by one subscript failure;
  // this list holds that sequence.
  Numbers mismatches_then_count = three_mismatches;
  mismatches_then_count.push_back(failure::kSubscriptOutOfRange);
  // With Count 40000 the two matching entries go and C:\b stays. Position 2 is then past the end,
  // and the failed read and failed removal there give the two failures. If Count itself fails,
  // nothing is tried and all three entries stay.
  const Lie lies[] = {
      {"Count 40000 for three entries", [](LyingCollection& c) { c.count_answer = 40000; }, 2, 1,
       Numbers(2, failure::kSubscriptOutOfRange)},
      {"entries without text, removals keep them",
       [](LyingCollection& c) { c.items_without_text = true, c.removals_keep_entries = true; }, 3, 3,
       mismatches_then_count},
      {"entries without text", [](LyingCollection& c) { c.items_without_text = true; }, 3, 0, three_mismatches},
      {"Count fails", [](LyingCollection& c) { c.count_fails = true; }, 0, 3, Numbers{failure::kSubscriptOutOfRange}},
  };
  for (const Lie& lie : lies) {
    Rig rig;
    auto liar = std::make_shared<LyingCollection>();
    for (const char16_t* entry : {u"C:\\a\\x", u"C:\\b", u"C:\\a\\y"})
      ASSERT_TRUE(liar->Add(Value(entry), std::nullopt).ok());
    // The lie is switched on after the entries are in, so filling the list still works normally.
    lie.set(*liar);
    rig.tricks.SetDirList(liar);
    EXPECT_EQ(RemoveFromDirList(rig.tricks, Value(u"\\a\\")), lie.removed) << lie.label;
    // The bound is far below the claimed 40000, so a loop that believed the count would fail here.
    EXPECT_LT(liar->calls, 20) << lie.label;
    EXPECT_EQ(liar->Size(), lie.left) << lie.label;
    EXPECT_EQ(EventNumbers(rig.events), lie.failures) << lie.label;
  }
}

}  // namespace
}  // namespace pallwick::testing

// ErrorEvent through IConnectionPointContainer / IConnectionPoint: one call per recorded failure,
// delivered before the operation goes on, to sinks that may call back or disconnect.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client_objects.h"
#include "temp_tree.h"
#include "tricks_calls.h"

namespace e2e {
namespace {

using Call = std::function<void(ITricksLayout*, const TempTree&)>;

// Takes any method that has one VARIANT in and one out. It expects S_OK even where the operation
// fails, because such failures are reported through the error properties and the event, not
// through the HRESULT.
void Scan(HRESULT (STDMETHODCALLTYPE ITricksLayout::*scan)(VARIANT*, VARIANT*), ITricksLayout* t,
          const std::wstring& path) {
  Variant argument(path), result;
  EXPECT_EQ(S_OK, (t->*scan)(argument.get(), result.out()));
}

// The same for methods that take a directory and a filter.
void FileScan(HRESULT (STDMETHODCALLTYPE ITricksLayout::*scan)(VARIANT*, VARIANT*, VARIANT*), ITricksLayout* t,
              const std::wstring& dir, const std::wstring& filter) {
  Variant d(dir), f(filter), result;
  EXPECT_EQ(S_OK, (t->*scan)(d.get(), f.get(), result.out()));
}

VARIANT_BOOL Answer(HRESULT (STDMETHODCALLTYPE ITricksLayout::*operation)(VARIANT*, VARIANT_BOOL*), ITricksLayout* t,
                  Variant argument) {
  // Neither VARIANT_TRUE, which is -1, nor VARIANT_FALSE, which is 0, so a result left unwritten
  // fails either comparison.
  VARIANT_BOOL answer = 1;
  EXPECT_EQ(S_OK, (t->*operation)(argument.get(), &answer));
  return answer;
}

// One row of OnePerRecordedFailure. The last two numbers differ only when something is recorded
// after the last event: CopyFile of a missing source ends at -1 while its sink last saw 53.
struct EventCase {
  const char* name;
  Call prepare;  // runs before the sink connects
  Call call;
  int events;
  short error_num;  // after the call; the sink saw it at the last event unless noted
  short seen_last;
};

// A real function that does nothing, since calling an empty std::function would throw.
const Call kNothing = [](ITricksLayout*, const TempTree&) {};

// The rows run in turn on one shared sample tree and rely on its missing names staying missing, so
// a new row that creates or deletes something can upset later ones. In the last two rows prepare
// has listed the same directories already, and each key met again raises one event: two directly
// under the root, three in the whole tree.
std::vector<EventCase> Cases() {
  return {
      {"DirScanRecursive of a missing directory", kNothing,
       [](ITricksLayout* t, const TempTree& tree) { Scan(&ITricksLayout::DirScanRecursive, t, tree.Path(L"nope")); }, 1,
       76, 76},
      {"DirScanSimple of a missing directory", kNothing,
       [](ITricksLayout* t, const TempTree& tree) { Scan(&ITricksLayout::DirScanSimple, t, tree.Path(L"nope")); }, 1, 76,
       76},
      {"FileScanSimple of a missing directory", kNothing,
       [](ITricksLayout* t, const TempTree& tree) {
         FileScan(&ITricksLayout::FileScanSimple, t, tree.Path(L"nope"), L"*.*");
       },
       1, 76, 76},
      // The walk and then the listing of the start directory both fail.
      {"FileScanRecursive of a missing directory", kNothing,
       [](ITricksLayout* t, const TempTree& tree) {
         FileScan(&ITricksLayout::FileScanRecursive, t, tree.Path(L"nope"), L"*.*");
       },
       2, 76, 76},
      // Modification time, both attribute queries and the listing of the missing directory.
      {"GetProperties of a missing path", kNothing,
       [](ITricksLayout* t, const TempTree& tree) { Scan(&ITricksLayout::GetProperties, t, tree.Path(L"nope")); }, 4, 76,
       76},
      {"CreateNewDirectory of an existing directory", kNothing,
       [](ITricksLayout* t, const TempTree& tree) { Scan(&ITricksLayout::CreateNewDirectory, t, tree.Path(L"A")); }, 1,
       75, 75},
      {"CreateNewDirectory with a missing parent", kNothing,
       [](ITricksLayout* t, const TempTree& tree) {
         // Here the parent itself is missing, which gives 76, the number for a missing directory,
         // and not the 75 of a directory that exists.
         Scan(&ITricksLayout::CreateNewDirectory, t, tree.Path(L"no\\such"));
       },
       1, 76, 76},
      {"IsExists of a missing file", kNothing,
       [](ITricksLayout* t, const TempTree& tree) {
         EXPECT_EQ(VARIANT_FALSE, Answer(&ITricksLayout::IsExists, t, Variant(tree.Path(L"nope"))));
       },
       1, 53, 53},
      {"IsExists of Null", kNothing,
       [](ITricksLayout* t, const TempTree&) {
         // Null is recorded under its own number, 94, and not as a missing file.
         EXPECT_EQ(VARIANT_FALSE, Answer(&ITricksLayout::IsExists, t, NullVariant()));
       },
       1, 94, 94},
      {"DeleteFromDisk without a match", kNothing,
       [](ITricksLayout* t, const TempTree& tree) {
         // A pattern that matches nothing is treated like a missing file: the answer is false and
         // the number is 53.
         EXPECT_EQ(VARIANT_FALSE, Answer(&ITricksLayout::DeleteFromDisk, t, Variant(tree.Path(L"*.zip"))));
       },
       1, 53, 53},
      // The one event is the existence test's; the missing-source recording that follows raises none.
      {"CopyFile of a missing source", kNothing,
       [](ITricksLayout* t, const TempTree& tree) {
         // Copy takes the target before the source, so the missing path is the second one.
         EXPECT_EQ(VARIANT_FALSE, Copy(t, tree.Path(L"copy.txt"), tree.Path(L"nope")));
       },
       1, -1, 53},
      {"DirScanSimple of a directory already listed",
       [](ITricksLayout* t, const TempTree& tree) { Scan(&ITricksLayout::DirScanSimple, t, tree.root()); },
       [](ITricksLayout* t, const TempTree& tree) { Scan(&ITricksLayout::DirScanSimple, t, tree.root()); }, 2, 457, 457},
      {"DirScanRecursive of a tree already listed",
       [](ITricksLayout* t, const TempTree& tree) { Scan(&ITricksLayout::DirScanRecursive, t, tree.root()); },
       [](ITricksLayout* t, const TempTree& tree) { Scan(&ITricksLayout::DirScanRecursive, t, tree.root()); }, 3, 457,
       457},
  };
}

// The counterpart of Cases: operations that must leave ErrorNum at 0 and raise no event. A file
// scan without a match belongs here, unlike a deletion without a match, which counts as a failure.
std::vector<std::pair<const char*, Call>> SuccessfulCalls() {
  return {
      {"DirScanRecursive", [](ITricksLayout* t, const TempTree& tree) { Scan(&ITricksLayout::DirScanRecursive, t, tree.root()); }},
      {"DirScanSimple", [](ITricksLayout* t, const TempTree& tree) { Scan(&ITricksLayout::DirScanSimple, t, tree.root()); }},
      {"FileScanSimple", [](ITricksLayout* t, const TempTree& tree) { FileScan(&ITricksLayout::FileScanSimple, t, tree.root(), L"*.*"); }},
      {"FileScanSimple without a match", [](ITricksLayout* t, const TempTree& tree) { FileScan(&ITricksLayout::FileScanSimple, t, tree.root(), L"*.zip"); }},
      {"FileScanRecursive", [](ITricksLayout* t, const TempTree& tree) { FileScan(&ITricksLayout::FileScanRecursive, t, tree.root(), L"*.*"); }},
      {"GetProperties of a file", [](ITricksLayout* t, const TempTree& tree) { Scan(&ITricksLayout::GetProperties, t, tree.Path(L"a.txt")); }},
      {"GetProperties of a directory", [](ITricksLayout* t, const TempTree& tree) { Scan(&ITricksLayout::GetProperties, t, tree.Path(L"A")); }},
      {"CreateNewDirectory", [](ITricksLayout* t, const TempTree& tree) { Scan(&ITricksLayout::CreateNewDirectory, t, tree.Path(L"made")); }},
      {"IsExists", [](ITricksLayout* t, const TempTree& tree) { EXPECT_EQ(VARIANT_TRUE, Answer(&ITricksLayout::IsExists, t, Variant(tree.Path(L"a.txt")))); }},
      {"DeleteFromDisk", [](ITricksLayout* t, const TempTree& tree) { EXPECT_EQ(VARIANT_TRUE, Answer(&ITricksLayout::DeleteFromDisk, t, Variant(tree.Path(L"*.log")))); }},
      {"CopyFile", [](ITricksLayout* t, const TempTree& tree) { EXPECT_EQ(VARIANT_TRUE, Copy(t, tree.Path(L"copy.txt"), tree.Path(L"a.txt"))); }},
      {"RemoveFromDirList, CleanDirList, CleanFileList",
       [](ITricksLayout* t, const TempTree& tree) {
         // Both lists are filled first, so that the removal and the two cleanings have entries to
         // work on.
         Scan(&ITricksLayout::DirScanRecursive, t, tree.root());
         FileScan(&ITricksLayout::FileScanSimple, t, tree.root(), L"*.*");
         Variant text(L"A"), result;
         short removed = 0;
         EXPECT_EQ(S_OK, t->RemoveFromDirList(text.get(), &removed));
         EXPECT_EQ(S_OK, t->CleanDirList(result.out()));
         EXPECT_EQ(S_OK, t->CleanFileList(result.out()));
       }},
  };
}

// GoogleTest builds a new fixture for each test, so each one starts with its own freshly filled
// tree.
class Events : public testing::Test {
 protected:
  void SetUp() override { tree_.FillSample(); }

  // The sink is given the object it listens to, which lets the tests compare the ErrorNum seen
  // during an event with the one left after the call.
  static ComPtr<EventSink> NewSink(ITricksLayout* watched) {
    ComPtr<EventSink> sink = Adopt(new EventSink(watched));
    return sink;
  }

  TempTree tree_;
};

TEST_F(Events, OnePerRecordedFailure) {
  for (const EventCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    ComPtr<ITricksLayout> tricks = NewTricks();
    ASSERT_TRUE(tricks);
    c.prepare(tricks.Get(), tree_);
    // Clears what prepare may have recorded, such as 457 from a repeated scan, so that the number
    // checked later comes from the call under test.
    ASSERT_EQ(S_OK, tricks->put_ErrorNum(0));
    ComPtr<EventSink> sink = NewSink(tricks.Get());
    // Made only after prepare, so events from the preparation aren't counted. Being declared last,
    // it is destroyed before the sink and the object it joins.
    Connection connection(tricks.Get(), sink.Get());
    ASSERT_EQ(S_OK, connection.advise_result());
    c.call(tricks.Get(), tree_);
    EXPECT_EQ(c.events, sink->events);
    // The sink must receive nothing besides the error event.
    EXPECT_EQ(0, sink->other_calls);
    EXPECT_EQ(c.error_num, ErrorNum(tricks.Get()));
    // Calling back() on an empty vector is undefined. If the event is missing, the count above has
    // already reported it.
    if (!sink->seen.empty()) {
      EXPECT_EQ(c.seen_last, sink->seen.back()) << "the properties are written before the event";
    }
  }
}

TEST_F(Events, NoneForSuccessfulCalls) {
  for (const auto& [name, call] : SuccessfulCalls()) {
    SCOPED_TRACE(name);
    // Each call gets its own tree because some of them change it: one creates a directory, one
    // deletes the log files and one adds a copy.
    TempTree tree;
    tree.FillSample();
    ComPtr<ITricksLayout> tricks = NewTricks();
    ASSERT_TRUE(tricks);
    ComPtr<EventSink> sink = NewSink(tricks.Get());
    Connection connection(tricks.Get(), sink.Get());
    ASSERT_EQ(S_OK, connection.advise_result());
    call(tricks.Get(), tree);
    EXPECT_EQ(0, sink->events);
    EXPECT_EQ(0, ErrorNum(tricks.Get()));
  }
}

TEST_F(Events, EverySinkGetsEachEventAndADisconnectedOneNone) {
  ComPtr<ITricksLayout> tricks = NewTricks();
  ComPtr<EventSink> first = NewSink(tricks.Get()), second = NewSink(tricks.Get());
  // Two separate connections to one object. The first missing file brings both counts to 1; after
  // the second sink disconnects, the next one takes them to 2 and 1.
  Connection one(tricks.Get(), first.Get()), two(tricks.Get(), second.Get());
  ASSERT_EQ(S_OK, one.advise_result());
  ASSERT_EQ(S_OK, two.advise_result());
  EXPECT_EQ(VARIANT_FALSE, Answer(&ITricksLayout::IsExists, tricks.Get(), Variant(tree_.Path(L"nope"))));
  EXPECT_EQ(1, first->events);
  EXPECT_EQ(1, second->events);
  EXPECT_EQ(S_OK, two.Disconnect());
  EXPECT_EQ(VARIANT_FALSE, Answer(&ITricksLayout::IsExists, tricks.Get(), Variant(tree_.Path(L"nope"))));
  EXPECT_EQ(2, first->events);
  EXPECT_EQ(1, second->events);
}

// A call made by the sink runs nested inside the event; its failure is announced and recorded too.
TEST_F(Events, SinkCallsBackIntoTheObject) {
  ComPtr<ITricksLayout> tricks = NewTricks();
  ComPtr<EventSink> sink = NewSink(tricks.Get());
  const std::wstring missing_file = tree_.Path(L"nope.txt");
  // Captures tricks by reference on purpose: a ComPtr copy inside the sink would make the object
  // and its connected sink keep each other alive.
  sink->on_event = [&](EventSink& self) {
    // The nested call fails as well and raises an event of its own. Without this check the handler
    // would call back again for each new event and never end.
    if (self.events != 1) return;
    EXPECT_EQ(VARIANT_FALSE, Answer(&ITricksLayout::IsExists, tricks.Get(), Variant(missing_file)));
  };
  Connection connection(tricks.Get(), sink.Get());
  ASSERT_EQ(S_OK, connection.advise_result());
  Scan(&ITricksLayout::DirScanSimple, tricks.Get(), tree_.Path(L"nope"));
  EXPECT_EQ(2, sink->events);
  // The scan's 76 comes first, then the 53 of the nested existence test. The outer scan records
  // nothing more once its event returns, so 53 also remains in ErrorNum.
  EXPECT_EQ((std::vector<short>{76, 53}), sink->seen);
  EXPECT_EQ(53, ErrorNum(tricks.Get())) << "the nested failure came last";
}

TEST_F(Events, SinkDisconnectsItselfDuringTheEvent) {
  ComPtr<ITricksLayout> tricks = NewTricks();
  // Lists the three directories before a sink is connected, so the same scan below meets only keys
  // that are already there.
  Scan(&ITricksLayout::DirScanRecursive, tricks.Get(), tree_.root());
  ComPtr<EventSink> leaving = NewSink(tricks.Get()), staying = NewSink(tricks.Get());
  // The sink that will leave connects first, so the list of connections changes while an event is
  // being delivered and the other sink must still get it.
  Connection leave(tricks.Get(), leaving.Get()), stay(tricks.Get(), staying.Get());
  ASSERT_EQ(S_OK, leave.advise_result());
  ASSERT_EQ(S_OK, stay.advise_result());
  // Disconnects from inside the event call, so the object has to cope with losing a sink that it
  // is calling at that moment.
  leaving->on_event = [&](EventSink&) { EXPECT_EQ(S_OK, leave.Disconnect()); };
  Scan(&ITricksLayout::DirScanRecursive, tricks.Get(), tree_.root());  // three duplicate keys
  EXPECT_EQ(1, leaving->events);
  EXPECT_EQ(3, staying->events);
  // The repeated keys were refused one by one and the scan went on to the end, so the list still
  // holds three entries and not six.
  EXPECT_EQ(3u, DirList(tricks.Get()).size());
}

TEST_F(Events, OnlyTheEventInterfaceIsAConnectionPoint) {
  ComPtr<ITricksLayout> tricks = NewTricks();
  ComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(S_OK, tricks.As(&container));
  ComPtr<IConnectionPoint> point;
  // The object implements this interface itself but doesn't raise events through it, so asking for
  // it as a connection point has to fail.
  EXPECT_EQ(CONNECT_E_NOCONNECTION, container->FindConnectionPoint(kIidTricks, &point));
  ASSERT_EQ(S_OK, container->FindConnectionPoint(kIidTricksEvents, &point));
  IID iid{};
  EXPECT_EQ(S_OK, point->GetConnectionInterface(&iid));
  EXPECT_TRUE(IsEqualIID(kIidTricksEvents, iid));
}

}  // namespace
}  // namespace e2e

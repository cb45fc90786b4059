// Memory running out inside a listing: the call records failure 7 with one ErrorEvent and ends
// there, the list keeps what the call added before, and the object goes on serving calls.

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "listing/directory_list.h"
#include "listing/file_listing.h"
#include "listing/recursive_file_listing.h"
#include "listing_support.h"

namespace pallwick::testing {
namespace {

using Operation = std::function<void(Tricks&)>;
using SetList = void (Tricks::*)(std::shared_ptr<Collection>);

struct ShortOfMemory {
  const char* name;
  Operation operation;
  SetList limited;        // the list whose memory runs out
  std::size_t room;       // additions it takes before then
  Texts kept;             // what it holds afterwards
  std::optional<Text> never_read;  // a listing the call no longer reaches
};

void PrintTo(const ShortOfMemory& c, std::ostream* out) { *out << c.name; }

void ScanFiles(Tricks& tricks) {
  Value dir(u"C:\\tree");
  FileScanRecursive(tricks, dir, Value(u"?.txt"));  // the file passes read the directories again
}
void ScanDirectories(Tricks& tricks) {
  Value dir(u"C:\\tree");
  DirScanRecursive(tricks, dir);
}
void ScanOneDirectory(Tricks& tricks) {
  Value dir(u"C:\\tree\\one");
  FileScanSimple(tricks, dir, Value(u"*.*"));
}

void AddTree(MemoryReader& tree) {
  for (const char16_t* file : {u"C:\\tree\\a.txt", u"C:\\tree\\b.txt", u"C:\\tree\\one\\c.txt",
                               u"C:\\tree\\one\\d.txt", u"C:\\tree\\one\\e.txt", u"C:\\tree\\two\\f.txt"})
    tree.AddFile(file);
}

class OutOfMemory : public ::testing::TestWithParam<ShortOfMemory> {};

// The list runs out of memory after `room` additions, or is the component's own collection holding
// at most `room` entries, which fails the same way at the addition past them.
TEST_P(OutOfMemory, IsRecordedOnceTheCallEndsThereAndTheListKeepsWhatCameBefore) {
  const ShortOfMemory& c = GetParam();
  for (const bool own : {false, true}) {
    SCOPED_TRACE(own ? "a collection full at its most entries" : "memory running out");
    Rig rig;
    AddTree(rig.tree);
    std::shared_ptr<Collection> limited;
    if (own)
      limited = std::make_shared<KeyedCollection>(static_cast<std::int32_t>(c.room));
    else
      limited = std::make_shared<CollectionWithLimit>(c.room);
    (rig.tricks.*c.limited)(limited);
    rig.tricks.error_num = 0;

    rig.tricks.RunOperation([&] { c.operation(rig.tricks); });

    ASSERT_EQ(EventNumbers(rig.events), Numbers{failure::kOutOfMemory});
    EXPECT_EQ(rig.events.seen[0].description, u"Out of memory") << "the properties are written before the event";
    EXPECT_EQ(rig.events.seen[0].source, u"Pallwick");
    EXPECT_EQ(rig.tricks.error_num, failure::kOutOfMemory);
    EXPECT_EQ(Rig::Texts(*limited), c.kept);
    for (const auto& call : rig.log.Calls())
      if (c.never_read) {
        EXPECT_NE(call.argument, *c.never_read) << "the call went on";
      }

    // The object serves the next call as usual.
    (rig.tricks.*c.limited)(nullptr);
    rig.events.seen.clear();
    rig.tricks.RunOperation([&] { c.operation(rig.tricks); });
    EXPECT_EQ(rig.events.count(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Listings, OutOfMemory,
    ::testing::Values(
        ShortOfMemory{"FileScanRecursive", ScanFiles, &Tricks::SetFileList, 3,
                      {u"C:\\tree\\a.txt", u"C:\\tree\\b.txt", u"C:\\tree\\one\\c.txt"}, u"C:\\tree\\two\\?.txt"},
        ShortOfMemory{"FileScanRecursiveAtOnce", ScanFiles, &Tricks::SetFileList, 0, {}, u"C:\\tree\\one\\?.txt"},
        ShortOfMemory{"DirScanRecursive", ScanDirectories, &Tricks::SetDirList, 1, {u"C:\\tree\\one"},
                      u"C:\\tree\\one\\*"},
        ShortOfMemory{"FileScanSimple", ScanOneDirectory, &Tricks::SetFileList, 2,
                      {u"C:\\tree\\one\\c.txt", u"C:\\tree\\one\\d.txt"}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// SubDirList is private: running out while the walk fills it ends the whole call before any file.
TEST(OutOfMemoryInAPrivateStep, EndsThePublicCall) {
  Rig rig;
  rig.tree.AddFile(u"C:\\tree\\a.txt");
  rig.tree.AddFile(u"C:\\tree\\one\\c.txt");
  rig.tree.AddFile(u"C:\\tree\\two\\f.txt");
  struct OneDirectoryOnly final : ObjectFactory {
    std::shared_ptr<Collection> NewCollection() override { return std::make_shared<CollectionWithLimit>(2); }
    std::shared_ptr<ItemDesc> NewItemDesc() override { return nullptr; }
  } objects;
  Tricks tricks(rig.files, objects, rig.events);
  rig.events.tricks = &tricks;
  tricks.SetFileList(std::make_shared<KeyedCollection>());

  tricks.RunOperation([&] { ScanFiles(tricks); });

  EXPECT_EQ(EventNumbers(rig.events), Numbers{failure::kOutOfMemory});
  EXPECT_EQ(Rig::Texts(*tricks.SubDirList()), (Texts{u"C:\\tree", u"C:\\tree\\one"}));
  EXPECT_EQ(Rig::Texts(*tricks.FileList()), Texts{}) << "no file pass ran";
}

}  // namespace
}  // namespace pallwick::testing

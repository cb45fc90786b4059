// Names longer than the first chunk of the list's store of names (256 characters), as the first
// entry each listing adds to a fresh list: each listing appends through one of the store's two ways
// in, and every one keeps the name whole.

#include <functional>

#include "listing/directory_list.h"
#include "listing/file_listing.h"
#include "listing/recursive_file_listing.h"
#include "listing_support.h"

namespace pallwick::testing {
namespace {

struct LongNameCase {
  const char* name;
  std::function<void(Tricks&, Value&)> list;
  std::shared_ptr<Collection> (Tricks::*read)();
};

TEST(LongNames, EveryListingKeepsANameLongerThanTheFirstChunkWhole) {
  const Text name(300, u'n');
  const Text directory = u"C:\\t\\" + name;
  const Text file = directory + u"\\" + Text(400, u'f');
  const LongNameCase cases[] = {
      {"DirScanSimple", DirScanSimple, &Tricks::DirList},
      {"DirScanRecursive", DirScanRecursive, &Tricks::DirList},
      {"FileScanSimple", [](Tricks& t, Value&) {
         Value dir(u"C:\\t\\" + Text(300, u'n'));
         FileScanSimple(t, dir, Value(u"*"));
       }, &Tricks::FileList},
      {"FileScanRecursive", [](Tricks& t, Value& dir) { FileScanRecursive(t, dir, Value(u"*")); }, &Tricks::FileList},
  };
  for (const LongNameCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.tree.AddFile(file);
    Value root(u"C:\\t");
    c.list(rig.tricks, root);
    const Texts listed = Rig::Texts(*(rig.tricks.*c.read)());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(listed[0] == (c.read == &Tricks::DirList ? directory : file)) << "of length " << listed[0].size();
    EXPECT_EQ(rig.events.count(), 0u);
  }
}

}  // namespace
}  // namespace pallwick::testing

#pragma once
// A scratch directory under the user's temp folder, made for one test and removed with everything in
// it afterwards. It works with the platform directly, never through the services under test.

#include <windows.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "component/outcome.h"
#include "component/file_system.h"

namespace pallwick::win32::testing {

class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  // The tree's root joined with `relative` by "\" (the root itself, without separator, for "").
  Text Path(std::u16string_view relative = u"") const;

  void File(std::u16string_view relative, std::string_view content = "", DWORD attributes = 0) const;
  void Dir(std::u16string_view relative, DWORD attributes = 0) const;
  // A new file of `length` bytes, sparse where the file system allows it.
  void Sparse(std::u16string_view relative, std::int64_t length) const;
  std::string Content(std::u16string_view relative) const;
  bool Exists(std::u16string_view relative) const;
  // Names in one directory of the tree ("." and ".." left out), sorted.
  std::vector<Text> Names(std::u16string_view relative = u"") const;

 private:
  Text root_;
};

// `path` (absolute, backslashes only) in the long-path form.
std::wstring Native(const Text& path);

// Every name an enumeration gives, ListFirst then ListNext until "", sorted; failures end the test.
std::vector<Text> ListAll(FileSystem& fs, const Text& pattern, std::uint16_t mask);

}  // namespace pallwick::win32::testing

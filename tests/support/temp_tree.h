#pragma once
// A scratch directory under the user's temp folder, made for one test and removed with everything in
// it afterwards. It works with the platform directly, never through the services under test, and a
// step that fails throws, so a test never runs on a tree it did not get.

#include <windows.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "component/base/outcome.h"

namespace pallwick::win32::testing {

class TempTree {
 public:
  TempTree();
  // Under `parent` (an existing directory) in place of the temp folder.
  explicit TempTree(const Text& parent);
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

}  // namespace pallwick::win32::testing

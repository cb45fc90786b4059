#pragma once
// A directory tree under %TEMP% for one test, removed with everything in it when the test ends; the
// suites' shared scratch tree in the client's wide texts. A step that fails throws.

#include <cstddef>
#include <string>

#include "support/temp_tree.h"

namespace e2e {

class TempTree {
 public:
  TempTree();

  const std::wstring& root() const { return root_; }
  std::wstring Path(const std::wstring& relative) const { return root_ + L"\\" + relative; }
  void Dir(const std::wstring& relative) const;
  void File(const std::wstring& relative, std::size_t size) const;
  // a.txt (10), b.log (5), A\a1.txt (3), A\A1\deep.txt (7), B (empty).
  void FillSample() const;

 private:
  pallwick::win32::testing::TempTree tree_;
  std::wstring root_;
};

}  // namespace e2e

#pragma once
// A directory tree under %TEMP% for one test, removed with everything in it when the test ends.

#include <cstddef>
#include <string>

namespace e2e {

class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::wstring& root() const { return root_; }
  std::wstring Path(const std::wstring& relative) const { return root_ + L"\\" + relative; }
  void Dir(const std::wstring& relative) const;
  void File(const std::wstring& relative, std::size_t size) const;
  // a.txt (10), b.log (5), A\a1.txt (3), A\A1\deep.txt (7), B (empty).
  void FillSample() const;

 private:
  std::wstring root_;
};

}  // namespace e2e

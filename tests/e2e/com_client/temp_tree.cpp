/*
 * Narrows relative paths and passes them to the shared scratch tree, which does the file work;
 * root_ is that tree's path, widened once at construction.
 */
#include "temp_tree.h"

#include "platform/win32/wide_path.h"

namespace e2e {

using pallwick::win32::Narrow;
using pallwick::win32::Wide;

TempTree::TempTree() : root_(Wide(tree_.Path())) {}

void TempTree::Dir(const std::wstring& relative) const { tree_.Dir(Narrow(relative)); }

void TempTree::File(const std::wstring& relative, std::size_t size) const {
  tree_.File(Narrow(relative), std::string(size, 'x'));
}

void TempTree::FillSample() const {
  File(L"a.txt", 10);
  File(L"b.log", 5);
  Dir(L"A");
  File(L"A\\a1.txt", 3);
  Dir(L"A\\A1");
  File(L"A\\A1\\deep.txt", 7);
  Dir(L"B");
}

}  // namespace e2e

// A process that copies one file over another through the tree writer, flushed, for a test to end
// part-way: tree_copy_child <source> <destination>. Its exit code is 0 once the copy is in place.

#include "platform/win32/win32_tree_writer.h"

#include <shellapi.h>

#include "platform/win32/wide_path.h"

int main() {
  using namespace pallwick;
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!arguments || count != 3) return 2;
  const FileCopyRequest request{win32::Narrow(arguments[1]), win32::Narrow(arguments[2]), true, true};
  LocalFree(arguments);
  return win32::Win32TreeWriter().CopyFile(request, [] { return false; }).done() ? 0 : 1;
}

// The heap a FileList of a very large tree takes in this process, without building the tree: fills
// the component's collection as FileScanRecursive fills it, with the paths of a two-level tree
// (<directories> directories of <files> files each, every path <length> characters), reads every
// path back once, and prints "files=<n> heap=<bytes of heap in use for the list> per_file=<bytes>
// read=<characters read back>". Run in a 32-bit process it shows whether the list fits the 2 GB of a
// host that is not large-address-aware.
//   list_memory.exe <directories> <files> <length>

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "component/collection/keyed_collection.h"
#include "late_bound.h"

namespace {

pallwick::Text Padded(const std::wstring& stem, std::size_t length, char16_t fill) {
  pallwick::Text text(stem.begin(), stem.end());
  if (text.size() < length) text.append(length - text.size(), fill);
  return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fputs("usage: list_memory <directories> <files> <length>\n", stderr);
    return 2;
  }
  const long directories = std::wcstol(argv[1], nullptr, 10);
  const long files = std::wcstol(argv[2], nullptr, 10);
  const std::size_t length = std::wcstoul(argv[3], nullptr, 10);
  const std::size_t directory_length = length * 3 / 4;  // "C:\tree\d0001xxx...", then "\" and the name
  const std::size_t name_length = length - directory_length - 1;

  const unsigned long long idle = bench::HeapInUse();
  pallwick::KeyedCollection list;
  for (long d = 0; d < directories; ++d) {
    const pallwick::Text directory = Padded(L"C:\\tree\\d" + std::to_wstring(d) + L"_", directory_length, u'x');
    for (long f = 0; f < files; ++f) {
      const pallwick::Text name = Padded(L"f" + std::to_wstring(f) + L"_", name_length, u'n');
      if (!list.AddListedPath(directory, name).ok()) return 1;
    }
  }
  const unsigned long long heap = bench::HeapInUse() - idle;
  unsigned long long read = 0;
  for (std::int32_t i = 1; i <= list.Size(); ++i) read += list.Item(i).value().AsText()->size();
  const unsigned long long count = static_cast<unsigned long long>(directories) * files;
  std::printf("files=%llu heap=%llu per_file=%.1f read=%llu\n", count, heap, static_cast<double>(heap) / count, read);
  return read == count * length ? 0 : 1;
}

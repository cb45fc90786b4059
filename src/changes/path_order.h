#pragma once
// The order a Sorted walk reports a tree in, for paths below its root: name by name, each compared in
// the reader's CompareIgnoringCase order, a directory before everything it holds. A snapshot is kept
// in this order, so that it and a fresh walk can be compared while both stream.

#include <string_view>

#include "component/ports/directory_reader.h"

namespace pallwick::changes {

// Negative when `a` comes first, 0 when the two are one path to the platform, positive when `b` does.
int ComparePaths(std::u16string_view a, std::u16string_view b, const DirectoryReader& folding);

// Whether `path` is `directory` or lies below it, to the platform; the empty path is the root's.
bool IsWithin(std::u16string_view path, std::u16string_view directory, const DirectoryReader& folding);

// The path of the directory that holds `path`; empty for the root's own entries.
std::u16string_view ParentOf(std::u16string_view path);

}  // namespace pallwick::changes

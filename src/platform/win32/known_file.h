#pragma once
// A file of the walker's own known by its long name and the platform's identity of it, so that a walk
// can pass over it wherever a listing names it: a name like its own is looked at, no other.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "component/ports/directory_reader.h"

namespace pallwick::win32 {

struct KnownFile {
  Text name;  // the long name, as listings give it
  FileIdentity identity;

  // The file open as `handle`, named `name`; none when the platform tells nothing of it.
  static std::optional<KnownFile> OfHandle(HANDLE handle, Text name);
  // The file at `native` (ExtendedPath form; `path` the caller's spelling) by its long name; none when
  // there is none or it is a directory.
  static std::optional<KnownFile> At(const std::wstring& native, const Text& path);

  // Whether `name` is spelt like this file's, ignoring case; asked of every file a walk lists.
  bool Named(std::u16string_view listed) const;
  // Whether the listed `name` joined to `prefix` reaches this file.
  bool ReachedAt(std::u16string_view prefix, std::u16string_view listed) const;
};

// The last part of a path, after its last "\".
Text LastPart(std::wstring_view path);

}  // namespace pallwick::win32

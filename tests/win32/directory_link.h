#pragma once
// Host programs and directory links for the Win32 suites under Wine.

#include <windows.h>

#include <functional>
#include <string>

#include "support/temp_tree.h"

namespace pallwick::win32::testing {

// Whether the tests run under Wine, whose behaviour some of them look for.
bool UnderWine();

// Under Wine, runs a program of the host (Wine's Z: drive is the host's root) in the tree's root and
// waits until `done` holds, as Wine starts host programs detached. False elsewhere, or when it fails.
bool RunOnHost(const TempTree& tree, const std::wstring& program, const std::wstring& arguments,
               const std::function<bool()>& done);

// A directory symbolic link in the tree, removed again before the tree is (whose removal would go
// through it). Wine 8's CreateSymbolicLinkW answers success without making anything; there the host's
// own symbolic link stands in, which Wine reports as a directory reparse point.
class DirectoryLink {
 public:
  // `name` relative to the tree's root; `target` as the link holds it, relative to the link's folder.
  DirectoryLink(const TempTree& tree, const Text& name, const Text& target);
  ~DirectoryLink();
  DirectoryLink(const DirectoryLink&) = delete;
  DirectoryLink& operator=(const DirectoryLink&) = delete;
  bool made() const { return made_; }

 private:
  bool Exists() const { return tree_.Exists(name_); }
  const TempTree& tree_;
  Text name_;
  bool made_ = false;
};

}  // namespace pallwick::win32::testing

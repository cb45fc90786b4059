#pragma once
// The tree writer on the wide Win32 APIs, paths of any length. It holds nothing: its members run on
// several worker threads at once, each as the caller the thread acts for.

#include <windows.h>

// The Windows headers map these to their wide functions; the port has members of those names.
#undef CopyFile
#undef RemoveDirectory

#include "component/ports/tree_writer.h"

namespace pallwick::win32 {

class Win32TreeWriter final : public TreeWriter {
 public:
  // The copy is named "~pallwick-<process id>-<n>.tmp" in the destination's folder until it takes the
  // destination's name, by a rename that replaces any file there (the copy keeps the source's times
  // and attributes, which the platform's replace would partly take from the old file). A process
  // ended part-way leaves such a file behind, and the destination as it was.
  ChangeResult CopyFile(const FileCopyRequest& request, const std::function<bool()>& cancelled) override;
  // Never copies: another volume is kOtherVolume, with nothing touched.
  ChangeResult RenameFile(const Text& source, const Text& destination, bool replaces) override;
  ChangeResult RemoveFile(const Text& path) override;
  ChangeResult MakeDirectory(const Text& path) override;
  // A junction or directory symbolic link is removed through a handle to the link itself, refused
  // (75) where the platform opens its target instead.
  ChangeResult RemoveDirectory(const Text& path) override;
  Outcome<Text> ResolvedLocation(const Text& path) override;
  std::optional<ErrorRecord> ProtectedFolder(const Text& resolved) override;
};

}  // namespace pallwick::win32

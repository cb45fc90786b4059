#pragma once
// Calls of "what changed since last time" through the Scan object's tables that several suites make,
// each checked to answer S_OK, and what the changes of one comparison told.

#include <optional>
#include <string>
#include <vector>

#include "component/base/value.h"
#include "platform/win32/raii.h"
#include "scan_calls.h"
#include "support/temp_tree.h"

namespace e2e {

std::wstring Wide(const pallwick::Text& text);

double WriteSnapshot(IScanLayout* scan, const pallwick::Text& root, const pallwick::Text& path);
// Changes(Path), or Changes(Path, Replace) when `replace` is given.
ComPtr<IChangeResultsLayout> Changes(IScanLayout* scan, const pallwick::Text& path,
                                     std::optional<bool> replace = {});

struct Told {
  std::wstring kind, path, old_path;
  bool is_directory = false;
  double size = 0, old_size = 0;
  DATE modified = 0, old_modified = 0;
};
std::vector<Told> All(IChangeResultsLayout* results);
// "kind path; " for each change told.
std::wstring Listed(IChangeResultsLayout* results);

double Count(HRESULT (STDMETHODCALLTYPE IChangeResultsLayout::*get)(double*), IChangeResultsLayout* results);
bool Flag(HRESULT (STDMETHODCALLTYPE IChangeResultsLayout::*get)(VARIANT_BOOL*), IChangeResultsLayout* results);
short ErrorNum(IScanLayout* scan);

// The file's last-write time a day earlier, its size and content as they were.
void SetTimeBack(const pallwick::Text& path);

// A Scan whose entries are files and directories, so that a directory is a change of its own.
ComPtr<IScanLayout> NewChangesScan();

// "f<i>".
pallwick::Text Numbered(int i);

// `in` with a hundred directories of ten files and the empty directory `in\held`: 1,101 entries.
void FillHundredDirectories(const pallwick::win32::testing::TempTree& tree);

// Makes a comparison of a tree filled as above raise Progress (at an interval of 1 ms) while it runs,
// however fast the walk: the tick count the interval is timed by moves in steps (about 16 ms under
// Wine), and a walk of a small tree can end within one. While this lives, `in\held` is held without
// sharing, so the walk raises Failure for it; the first Failure waits past a step and lets the
// directory go, so that Progress is due at the walk's next step.
class ProgressMadeDue {
 public:
  ProgressMadeDue(const pallwick::win32::testing::TempTree& tree, ScanSink& sink);
  ~ProgressMadeDue();
  ProgressMadeDue(const ProgressMadeDue&) = delete;
  ProgressMadeDue& operator=(const ProgressMadeDue&) = delete;

 private:
  ScanSink& sink_;
  pallwick::win32::FileHandle held_;
};

}  // namespace e2e

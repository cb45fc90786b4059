#include "listing/walker.h"

#include <optional>
#include <vector>

#include "listing/directory_cursor.h"
#include "listing/list_additions.h"

namespace pallwick {

namespace {

// A directory is accepted when the first look at its attributes says 16 or the second says 48; both
// looks are taken. A look that fails counts as accepting it (entering a file then lists nothing).
bool Accepted(Tricks& tricks, const Text& path) {
  FileSystem& files = tricks.Files();
  Outcome<std::uint32_t> first = files.QueryAttributes(path);
  if (!first) {
    tricks.Record(first.error());
    return true;
  }
  Outcome<std::uint32_t> second = files.QueryAttributes(path);
  if (!second) {
    tricks.Record(second.error());
    return true;
  }
  return first.value() == attribute::kDirectory ||
         second.value() == (attribute::kDirectory | attribute::kArchive);
}

void Collect(Tricks& tricks, const Text& path, std::int16_t mode) {
  if (mode == list_mode::kDirList) AddKeyedPath(tricks, *tricks.DirList(), path);
  if (mode == list_mode::kSubDirList) AddKeyedPath(tricks, *tricks.SubDirList(), path);
}

// One directory on the current path of the walk. The walk keeps these on an explicit stack, so the
// depth of a tree costs heap, not the caller's stack.
struct Level {
  enum class Stage {
    Unlisted,  // its listing has not started
    Listing,   // its cursor stands on the entry to handle
    Returned,  // the walk below its current entry is done
  };
  explicit Level(Text base) : cursor(std::move(base)) {}

  DirectoryCursor cursor;
  Stage stage = Stage::Unlisted;
  std::optional<ErrorRecord> escaped;  // what escaped the walk below its current entry
};

// Moves the deepest level on by one stage: lists it, handles its current entry (descending into an
// accepted one), or comes back from below it.
void Proceed(Tricks& tricks, std::vector<Level>& levels, std::int16_t mode) {
  Level& level = levels.back();
  switch (level.stage) {
    case Level::Stage::Unlisted:
      level.cursor.Start(tricks);
      level.stage = Level::Stage::Listing;
      return;
    case Level::Stage::Returned:
      level.stage = Level::Stage::Listing;
      if (level.escaped) {
        ErrorRecord escaped = std::move(*level.escaped);
        level.escaped.reset();
        tricks.Record(escaped);
      }
      level.cursor.Reposition(tricks);
      level.cursor.Advance(tricks);
      return;
    case Level::Stage::Listing:
      if (level.cursor.Ended()) {
        levels.pop_back();
        return;
      }
      if (!level.cursor.OnDotEntry()) {
        Text path = level.cursor.FullPath();
        if (Accepted(tricks, path)) {
          Collect(tricks, path, mode);  // a refused duplicate is entered all the same
          level.stage = Level::Stage::Returned;
          path += u'\\';
          levels.emplace_back(std::move(path));  // `level` is not used past this point
          return;
        }
      }
      level.cursor.Advance(tricks);
      return;
  }
}

}  // namespace

void DirWalk(Tricks& tricks, const Value& path, std::int16_t mode) {
  std::vector<Level> levels;
  levels.emplace_back(DirectoryCursor::BaseOf(tricks, path));
  while (!levels.empty()) {
    try {
      Proceed(tricks, levels, mode);
    } catch (const EscapedFailure& escaped) {
      // The failure ends the level it escaped from; below the start it is the level above's to record.
      if (levels.size() == 1) throw;
      levels.pop_back();
      levels.back().escaped = escaped.failure;
    }
  }
}

}  // namespace pallwick

#pragma once
// Kept files: the ordinary files of directory listings that a filter matches, kept so that listing
// those files of one of the directories afterwards costs no second read of it. A listing of files only
// is the listing of files and sub-directories less the sub-directories, and the filter is matched as
// the platform matches it (star_filter.h), so while the tree does not change the kept files are
// exactly what a fresh read for the filter would return. Only names and facts are kept, packed per
// directory.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "component/ports/directory_reader.h"
#include "component/names/star_filter.h"

namespace pallwick {

class KeptFiles {
 public:
  explicit KeptFiles(StarFilter filter) : filter_(std::move(filter)) {}

  // Whether the listings to keep from must carry short names for the filter to be matched.
  ShortNames ShortNamesNeeded() const;
  // Keeps the ordinary files of `listing`, a read of files and sub-directories, that the filter
  // matches, comparing names as `names` does. A listing whose entries lack facts cannot tell files from
  // directories, and one that broke off is not all there: neither is kept.
  void Keep(const Listing& listing, const DirectoryReader& names);
  // The kept files of the directory `pattern` names when its name part is the filter, handed over
  // once; nothing for any other pattern or directory.
  std::optional<Listing> Take(const Text& pattern);

 private:
  struct Packed {
    Text names;                       // one after another
    std::vector<std::uint32_t> ends;  // where each name ends in `names`
    std::vector<EntryFacts> facts;
  };
  StarFilter filter_;
  std::unordered_map<Text, Packed> kept_;  // by the listing's directory text
};

}  // namespace pallwick

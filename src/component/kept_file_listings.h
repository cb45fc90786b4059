#pragma once
// The ordinary files of directory listings, kept so that listing every file of one of those
// directories afterwards costs no second read of it. A listing of files only is the listing of files
// and sub-directories less the sub-directories, so while the tree does not change the kept files are
// exactly what a fresh read would return. Only names and facts are kept, packed per directory.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "component/directory_reader.h"

namespace pallwick {

class KeptFileListings {
 public:
  // Keeps the ordinary files of `listing`, a read of files and sub-directories. A listing whose
  // entries lack facts cannot tell the two apart, and one that broke off is not all there: neither is
  // kept.
  void Keep(const Listing& listing);
  // The kept files of the directory `pattern` names when its name part matches every name ("*" or
  // "*.*"), handed over once; nothing for any other pattern or directory.
  std::optional<Listing> Take(const Text& pattern);

 private:
  struct Packed {
    Text names;                       // one after another
    std::vector<std::uint32_t> ends;  // where each name ends in `names`
    std::vector<EntryFacts> facts;
  };
  std::unordered_map<Text, Packed> kept_;  // by the listing's directory text
};

}  // namespace pallwick

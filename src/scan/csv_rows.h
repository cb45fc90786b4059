#pragma once
// A CSV file as its rows are made: the byte-order mark and the header first, then the rows gathered
// into blocks, each written as it fills, the last one written and the file committed at the end.

#include <string>
#include <string_view>

#include "scan/scan_walk.h"

namespace pallwick::scan {

class CsvRows {
 public:
  // `header` is the header line without its line end.
  CsvRows(OutputFile& file, std::string_view header);
  // Where the next row is appended, its line end with it.
  std::string& row() { return block_; }
  // A row is complete: a full block is written out.
  Status RowEnded();
  // Writes what is left and puts the file in place.
  Status Commit();

 private:
  OutputFile& file_;
  std::string block_;
};

}  // namespace pallwick::scan

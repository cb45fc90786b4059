/*
 * Gathers rows in memory and writes them out whenever a finished row brings the block to 64 KiB or
 * more; Commit writes the rest first.
 */
#include "scan/csv_rows.h"

namespace pallwick::scan {

namespace {
constexpr std::size_t kBlockBytes = 64 * 1024;
}  // namespace

CsvRows::CsvRows(OutputFile& file, std::string_view header) : file_(file) {
  // The UTF-8 byte order mark precedes the header.
  block_ = "\xEF\xBB\xBF";
  block_ += header;
  block_ += "\r\n";
}

Status CsvRows::RowEnded() {
  if (block_.size() < kBlockBytes) return Succeeded();
  if (Status written = file_.Write(block_); !written) return written;
  block_.clear();
  return Succeeded();
}

Status CsvRows::Commit() {
  if (Status written = file_.Write(block_); !written) return written;
  block_.clear();
  return file_.Commit();
}

}  // namespace pallwick::scan

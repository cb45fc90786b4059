// The CSV export: the walk's entries as rows, written in blocks, the file committed only when the walk
// reached its end.

#include <new>
#include <string>

#include "component/base/failures.h"
#include "scan/csv_rows.h"
#include "scan/csv_text.h"
#include "scan/scan_walk.h"

namespace pallwick::scan {

namespace {
constexpr std::int32_t kUserInterrupt = 18;

// Going through an integer drops the fraction and the decimals that to_string gives a double:
// 1536.0 becomes "1536", not "1536.000000". The value must be non-negative and fit 64 bits, or the
// conversion is undefined.
std::string WholeBytes(double bytes) { return std::to_string(static_cast<std::uint64_t>(bytes)); }

// The order of the fields must match the header in Export, and `directory_totals` must be the same
// for both, or values land under the wrong names.
void AppendRow(std::string& out, const Entry& entry, bool directory_totals, TextFields form) {
  AppendField(out, entry.path, form);
  out += ',';
  AppendField(out, entry.name, form);
  out += entry.is_directory ? ",directory," : ",file,";
  out += std::to_string(entry.size);
  out += ',';
  out += DateTimeText(entry.modified);
  out += ',';
  out += std::to_string(entry.attributes);
  out += ',';
  out += std::to_string(entry.depth);
  if (directory_totals) {
    if (entry.totals) {
      out += ',' + std::to_string(entry.totals->files) + ',' + std::to_string(entry.totals->directories) + ',' +
             WholeBytes(entry.totals->bytes);
    } else {
      out += ",,,";  // a file has no totals
    }
  }
  out += "\r\n";
}

Outcome<std::int64_t> Export(Walk& walk, bool directory_totals, TextFields form, OutputFile& file) {
  walk.PassOver(file);
  const std::string header = std::string("Path,Name,Kind,Size,Modified,Attributes,Depth") +
                             (directory_totals ? ",TotalFiles,TotalDirectories,TotalBytes" : "");
  CsvRows out(file, header);
  std::int64_t rows = 0;
  while (std::optional<Entry> entry = walk.Next()) {
    AppendRow(out.row(), *entry, directory_totals, form);
    ++rows;
    // A failed write ends the export at once, with nothing committed.
    if (Status written = out.RowEnded(); !written) return written.error();
  }
  // Next gives no entry at the end and also when the walk was cut short, so the summary must be
  // checked before the commit.
  const Summary& found = walk.Found();
  if (found.cancelled) return ErrorRecord{kUserInterrupt, u"The export was cancelled", Text(kErrorSource)};
  if (found.stopped_by) return *found.stopped_by;
  if (Status committed = out.Commit(); !committed) return committed.error();
  return rows;
}
}  // namespace

// Memory running out during the export becomes an error record; other exceptions pass through to
// the caller.
Outcome<std::int64_t> WriteCsv(Walk& walk, bool directory_totals, TextFields form, OutputFile& file) {
  try {
    return Export(walk, directory_totals, form, file);
  } catch (const std::bad_alloc&) {
    return pallwick::Failure(failure::kOutOfMemory);
  }
}

}  // namespace pallwick::scan

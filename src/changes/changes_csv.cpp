/*
 * Writes a list of changes as CSV, one row each in list order, and commits the file only after the
 * last row. A failed row or commit is returned at once as the outcome, and running out of memory
 * is turned into one too.
 */
#include "changes/changes_csv.h"

#include <new>
#include <string>

#include "component/base/failures.h"
#include "scan/csv_rows.h"

namespace pallwick::changes {

namespace {
void AppendRow(std::string& out, const Change& change, scan::TextFields form) {
  // The kind is one of four fixed words without commas or quotes, so it skips the field quoting
  // the paths go through.
  scan::AppendUtf8(out, KindName(change.kind));
  out += ',';
  scan::AppendField(out, change.path, form);
  out += ',';
  scan::AppendField(out, change.old_path, form);
  // New size comes before old: a file grown from 10 to 25 bytes adds ",25,10,".
  out += ',' + std::to_string(change.size) + ',' + std::to_string(change.old_size) + ',';
  out += scan::DateTimeText(DateOf(change.modified));
  out += ',';
  out += scan::DateTimeText(DateOf(change.old_modified));
  out += "\r\n";
}

Outcome<std::int64_t> Export(const std::vector<Change>& changes, scan::TextFields form, scan::OutputFile& file) {
  scan::CsvRows out(file, "Kind,Path,OldPath,Size,OldSize,Modified,OldModified");
  for (const Change& change : changes) {
    AppendRow(out.row(), change, form);
    if (Status written = out.RowEnded(); !written) return written.error();
  }
  if (Status committed = out.Commit(); !committed) return committed.error();
  // The header row is not counted, so an empty list gives 0 and still commits a file.
  return static_cast<std::int64_t>(changes.size());
}
}  // namespace

Outcome<std::int64_t> WriteChangesCsv(const std::vector<Change>& changes, scan::TextFields form,
                                      scan::OutputFile& file) {
  try {
    return Export(changes, form, file);
  } catch (const std::bad_alloc&) {
    return Failure(failure::kOutOfMemory);
  }
}

}  // namespace pallwick::changes

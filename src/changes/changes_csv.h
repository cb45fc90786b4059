#pragma once
// The CSV export of a comparison's changes: one row a change, in the order told, written as the
// Scan's export writes its rows (UTF-8 with a byte-order mark, RFC 4180 fields, local times to the
// second) and committed only once the last row is written. Header
// `Kind,Path,OldPath,Size,OldSize,Modified,OldModified`; Path and OldPath are written as `form` says.

#include <cstdint>
#include <vector>

#include "changes/change.h"
#include "scan/csv_text.h"
#include "scan/scan_walk.h"

namespace pallwick::changes {

// The rows written, or the failure of a write or of the commit, which leaves the destination as it was.
Outcome<std::int64_t> WriteChangesCsv(const std::vector<Change>& changes, scan::TextFields form,
                                      scan::OutputFile& file);

}  // namespace pallwick::changes

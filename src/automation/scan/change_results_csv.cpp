// The CSV export of a comparison's results: the changes they hold, written and put in place as the
// Scan's export is, a failure in the error properties of the Scan that made them.

#include "automation/scan/change_results_object.h"
#include "automation/shared/arguments.h"
#include "automation/scan/scan_object.h"
#include "automation/shared/serial_calls.h"
#include "changes/changes_csv.h"
#include "com/error_info.h"
#include "platform/win32/replacing_file.h"

namespace pallwick::automation {

HRESULT ChangeResultsObject::WriteCsv(VARIANT* path, double* result) {
  if (!result) return E_POINTER;
  *result = 0;
  return SerialCall(this, scan().calls(), [&] {
    auto to = PathOf(path);
    if (!to) return com::ReportFailure(to.error());
    auto file = win32::ReplacingFile::Create(to.value());
    if (!file) {
      scan().Record(file.error());
      return S_OK;
    }
    auto replacing = std::move(file).value();
    const auto written = changes::WriteChangesCsv(changes_, csv_fields_, replacing);
    if (written)
      *result = static_cast<double>(written.value());
    else
      scan().Record(written.error());
    return S_OK;
  });
}

}  // namespace pallwick::automation

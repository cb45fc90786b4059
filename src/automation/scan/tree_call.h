#pragma once
// One CopyTree, MoveTree or DeleteTree of a Scan object, run whole: the action over the thread's
// reader and pool and the platform's tree writer, its log file, its events to the object's sinks and
// its failures into the results and the error properties, all on the calling thread.

#include <wrl/client.h>

#include "automation/scan/scan_settings.h"
#include "automation/scan/tree_results_object.h"
#include "component/base/outcome.h"

namespace pallwick::automation {

class ScanObject;

enum class TreeOperation { kCopy, kMove, kDelete };

// The results, or the failure that refused the call with nothing touched (a loop, a folder that may
// not be cleaned, a log that cannot be made).
Outcome<Microsoft::WRL::ComPtr<TreeResultsObject>> RunTreeAction(ScanObject& scan, const ScanSettings& settings,
                                                                  TreeOperation operation, const Text& root,
                                                                  const Text& destination);

}  // namespace pallwick::automation

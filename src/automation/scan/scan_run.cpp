/*
 * Starts the walk on construction, steps it one entry per Next and ends it on destruction; what
 * the walk reports on the way comes back through the private Events overrides. Results and scan
 * are held by reference, so both must outlive the run.
 */
#include "automation/scan/scan_run.h"

#include "automation/scan/scan_object.h"
#include "automation/scan/scan_results_object.h"

namespace pallwick::automation {

ScanRun::ScanRun(ScanResultsObject& results) : results_(results), scan_(results.scan()) {
  results_.Begin();
  walk_ = std::make_unique<scan::Walk>(scan_.reader(), scan_.workers(), clock_, results_.settings(),
                                       results_.root(), static_cast<scan::Events&>(*this));
  scan_.Started(*walk_);
}

ScanRun::~ScanRun() {
  scan_.Ended(*walk_);
  results_.Found(walk_->Found());
}

std::optional<scan::Entry> ScanRun::Next() {
  // Lives until the return, so it spans both the step and the copying of its findings.
  const ScanResultsObject::Stepping stepping(results_);
  auto entry = walk_->Next();
  results_.Found(walk_->Found());
  return entry;
}

void ScanRun::OnProgress(const scan::Progress& progress) { scan_.Progressed(progress); }

void ScanRun::OnFailure(const scan::Failure& failure) {
  results_.Failed(failure);
  scan_.Failed(failure);
}

}  // namespace pallwick::automation

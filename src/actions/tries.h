#pragma once
// The tries of one change: a file in use (a sharing or lock violation) is tried again, after a
// wait, as often as the settings say; nothing else is. A cancel ends the waits and the tries.
// Called on the workers, several at once.

#include <cstdint>
#include <functional>

#include "actions/tree_ports.h"
#include "component/ports/tree_writer.h"

namespace pallwick::actions {

// What a change that a cancel stopped before it began answers.
ChangeResult CancelledChange();

class Tries {
 public:
  Tries(Pause& pause, const TreeControl& control, std::int32_t retries, std::int32_t wait_ms)
      : pause_(pause), control_(control), retries_(retries), wait_ms_(wait_ms) {}

  // `retried` counts the tries after the first.
  ChangeResult Make(const std::function<ChangeResult()>& change, std::uint32_t& retried) const;

 private:
  void WaitUnlessCancelled() const;

  Pause& pause_;
  const TreeControl& control_;
  std::int32_t retries_;
  std::int32_t wait_ms_;
};

}  // namespace pallwick::actions

/*
 * Declares a cursor over a shared list of changes: the base class drives the private steps below,
 * and a copy is a second cursor on the same results.
 */
#pragma once
// The enumeration of a comparison's changes (For Each), over what its results hold.

#include <oaidl.h>
#include <wrl/client.h>

#include <cstddef>

#include "automation/shared/serial_enumerator.h"

namespace pallwick::automation {

class ChangeResultsObject;

class ChangeEnumerator final : public SerialEnumerator<ChangeEnumerator> {
 public:
  explicit ChangeEnumerator(Microsoft::WRL::ComPtr<ChangeResultsObject> results, std::size_t position = 0)
      : results_(std::move(results)), position_(position) {}

 private:
  friend class SerialEnumerator<ChangeEnumerator>;
  ~ChangeEnumerator() override = default;

  ReentrantLock& calls();
  HRESULT Fetch(VARIANT& element, bool& fetched);
  HRESULT Advance(ULONG count);
  HRESULT Restart();
  HRESULT Copy(IEnumVARIANT** result);

  // The reference keeps the list alive after the client lets go of the results.
  Microsoft::WRL::ComPtr<ChangeResultsObject> results_;
  // Index of the next change, never above the list's size.
  std::size_t position_;
};

}  // namespace pallwick::automation

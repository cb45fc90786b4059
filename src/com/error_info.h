#pragma once
// Failures across the COM boundary: a core failure becomes an HRESULT with error info for the client;
// a client object's failing HRESULT becomes a core failure with the platform's numbering. No C++
// exception ever leaves a COM method: Guarded turns each into its HRESULT.

#include <windows.h>
#include <oaidl.h>

#include <new>

#include "component/outcome.h"
#include "component/tricks.h"
#include "platform/win32/raii.h"

namespace pallwick::automation {

// The HRESULT a script sees as error `number`: 0x800A0000 plus the number when it fits 16 bits.
HRESULT HresultOfNumber(std::int32_t number);
// The failure number of an HRESULT: 0x800Axxxx is its low 16 bits, anything else its signed value.
std::int32_t NumberOfHresult(HRESULT hr);

// Sets the thread's error info from `failure` and answers its HRESULT.
HRESULT ReportFailure(const ErrorRecord& failure);

// The exception information of one IDispatch::Invoke on a client object.
using CallException = win32::ExceptionInfo;

// The failure a client object reported through IDispatch::Invoke (DISP_E_EXCEPTION with `exception`)
// or through its HRESULT.
ErrorRecord FailureOfCall(HRESULT hr, CallException& exception);

template <class Body>
HRESULT Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const EscapedFailure& escaped) {
    return ReportFailure(escaped.failure);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace pallwick::automation

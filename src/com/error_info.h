#pragma once
// Failures across the COM boundary: a core failure becomes an HRESULT with error info for the client;
// a client object's failing HRESULT becomes a core failure with the platform's numbering. No C++
// exception ever leaves a COM method: Guarded turns each into its HRESULT.

#include <windows.h>
#include <oaidl.h>

#include <new>

#include "component/base/failures.h"
#include "component/base/outcome.h"
#include "platform/win32/raii.h"

namespace pallwick::com {

// The HRESULT a script sees as error `number`: 0x800A0000 plus the number when it fits 16 bits.
HRESULT HresultOfNumber(std::int32_t number);
// The failure number of an HRESULT: 0x800Axxxx is its low 16 bits, anything else its signed value.
std::int32_t NumberOfHresult(HRESULT hr);

// Makes a BSTR of `length` characters from `text`; null when memory is short (SysAllocStringLen).
using BstrAllocator = BSTR(WINAPI*)(const OLECHAR* text, UINT length);

// Sets the thread's error info from `failure` and answers its HRESULT. Throws nothing: when the error
// info's texts cannot be allocated it answers E_OUTOFMEMORY and leaves the thread without error info.
HRESULT ReportFailure(const ErrorRecord& failure, BstrAllocator allocate = SysAllocStringLen) noexcept;

// The exception information of one IDispatch::Invoke on a client object.
using CallException = win32::ExceptionInfo;

// The failure a client object reported through IDispatch::Invoke (DISP_E_EXCEPTION with `exception`)
// or through its HRESULT.
ErrorRecord FailureOfCall(HRESULT hr, CallException& exception);

// Runs `body`, which answers an HRESULT, turning any exception it throws into one: an escaped core
// failure into its error info and number, a shortage of memory into E_OUTOFMEMORY.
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

}  // namespace pallwick::com

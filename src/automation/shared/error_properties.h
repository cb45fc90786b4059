#pragma once
// ErrorNum, ErrorDesc and ErrorSrc, the record of an object's last failure as a script reads and
// resets it, written once for every object family that keeps one. `Interface` is the family's dual
// interface, which declares the six accessors; `Object` keeps the record and runs each accessor as
// one of its calls, so a failure recorded on another thread meanwhile waits and the record is read
// and written whole.

#include <windows.h>

#include <cstdint>

#include "automation/shared/property_values.h"
#include "com/variant_value.h"
#include "component/base/value.h"

namespace pallwick::automation {

// Where an object keeps its record.
struct ErrorFields {
  std::int16_t& number;
  Text& description;
  Text& source;
};

template <class Interface, class Object>
class WithErrorProperties : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE get_ErrorNum(short* result) override {
    return Call([&](ErrorFields fields) { return Copy(fields.number, result); });
  }
  HRESULT STDMETHODCALLTYPE put_ErrorNum(short value) override {
    return Call([&](ErrorFields fields) {
      fields.number = value;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_ErrorDesc(BSTR* result) override {
    return Call([&](ErrorFields fields) { return CopyText(fields.description, result); });
  }
  HRESULT STDMETHODCALLTYPE put_ErrorDesc(BSTR value) override {
    return Call([&](ErrorFields fields) {
      fields.description = com::TextOfBstr(value);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_ErrorSrc(BSTR* result) override {
    return Call([&](ErrorFields fields) { return CopyText(fields.source, result); });
  }
  HRESULT STDMETHODCALLTYPE put_ErrorSrc(BSTR value) override {
    return Call([&](ErrorFields fields) {
      fields.source = com::TextOfBstr(value);
      return S_OK;
    });
  }

 private:
  template <class Body>
  HRESULT Call(Body&& body) {
    Object& self = static_cast<Object&>(*this);
    return self.Serialised([&] { return body(self.Errors()); });
  }
};

}  // namespace pallwick::automation

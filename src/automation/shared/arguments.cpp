/*
 * Reads VARIANT arguments, either as a copy with references followed or as path text, and answers
 * bad ones with an HRESULT or a Failure.
 */
#include "automation/shared/arguments.h"

#include "com/variant_value.h"
#include "component/base/failures.h"
#include "component/base/value.h"

namespace pallwick::automation {

HRESULT Dereferenced(const VARIANT* value, win32::Variant& copy) {
  if (!value) return E_POINTER;
  if (HRESULT hr = com::CheckVariant(*value); FAILED(hr)) return hr;
  // The cast is needed because VariantCopyInd takes a non-const source, though it only reads it.
  return VariantCopyInd(copy.get(), const_cast<VARIANT*>(value));
}

Outcome<Text> PathOf(VARIANT* argument) {
  Value value;
  if (!argument || FAILED(com::ValueOfVariant(*argument, value))) return Failure(failure::kTypeMismatch);
  auto text = TextOf(value);
  if (!text) return text;
  if (text.value().find(u'\0') != Text::npos) return Failure(failure::kBadFileName);
  return text;
}

}  // namespace pallwick::automation

/*
 * Answers the IDispatch calls made on these test objects, choosing by DISPID alone and ignoring
 * the call flags. A default-value read runs the test's hook first, then yields the text or the
 * object itself. A collection call is logged before it is answered from `entries`, unless one of
 * the lie fields overrides the answer.
 */
#include "hostile_objects.h"

#include <algorithm>

namespace e2e {

namespace {
constexpr HRESULT kSubscriptOutOfRange = HRESULT(0x800A0009);

// Overwrites without clearing, so `result` must own nothing; its receiver frees the new string.
void SetText(VARIANT* result, const std::wstring& text) {
  result->vt = VT_BSTR;
  result->bstrVal = SysAllocStringLen(text.data(), UINT(text.size()));
}
}  // namespace

HRESULT STDMETHODCALLTYPE DefaultValueObject::Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result,
                                                     EXCEPINFO*, UINT*) {
  if (dispid != DISPID_VALUE || !result) return DISP_E_MEMBERNOTFOUND;
  ++reads;
  if (on_read) on_read();
  VariantInit(result);
  if (text_) {
    SetText(result, *text_);
  } else {
    result->vt = VT_DISPATCH;
    result->pdispVal = this;
    // The receiver releases what the VARIANT holds, so it gets its own reference.
    AddRef();
  }
  return S_OK;
}

int ScriptedCollection::CallsOf(DISPID dispid) const {
  return int(std::count_if(calls.begin(), calls.end(), [&](const Call& call) { return call.dispid == dispid; }));
}

HRESULT STDMETHODCALLTYPE ScriptedCollection::Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params,
                                                     VARIANT* result, EXCEPINFO*, UINT*) {
  std::vector<VARIANT*> arguments;
  Call call{dispid, {}};
  // DISPPARAMS stores the last argument first: with two arguments this reads index 1, then 0,
  // restoring declaration order.
  for (UINT i = params ? params->cArgs : 0; i-- > 0;) {
    arguments.push_back(&params->rgvarg[i]);
    call.types.push_back(params->rgvarg[i].vt);
  }
  calls.push_back(std::move(call));
  // The refused call is already logged, so the 5001st is the first to fail.
  if (calls.size() > kCallLimit) return E_FAIL;
  if (result) VariantInit(result);
  return Answer(dispid, arguments, result);
}

HRESULT ScriptedCollection::Answer(DISPID dispid, const std::vector<VARIANT*>& arguments, VARIANT* result) {
  long position = 0;
  if ((dispid == DISPID_VALUE || dispid == 3) && !arguments.empty()) {
    VARIANT number;
    VariantInit(&number);
    if (FAILED(VariantChangeType(&number, arguments[0], 0, VT_I4))) return DISP_E_TYPEMISMATCH;
    position = number.lVal;
  }
  // Positions count from 1 against the real entries: with three entries and a Count answer of
  // 40000, position 4 is still outside. A missing argument leaves 0, also outside.
  const bool inside = position >= 1 && position <= long(entries.size());
  switch (dispid) {
    case DISPID_VALUE:
      if (!result) return E_INVALIDARG;
      if (item_answers_missing) {
        result->vt = VT_ERROR;
        result->scode = DISP_E_PARAMNOTFOUND;
        return S_OK;
      }
      if (!inside) return kSubscriptOutOfRange;
      SetText(result, entries[position - 1]);
      return S_OK;
    case 1: {
      if (arguments.empty() || arguments[0]->vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
      entries.emplace_back(arguments[0]->bstrVal, SysStringLen(arguments[0]->bstrVal));
      return S_OK;
    }
    case 2:
      if (FAILED(count_failure)) return count_failure;
      if (!result) return E_INVALIDARG;
      result->vt = VT_I4;
      result->lVal = count_answer ? *count_answer : long(entries.size());
      return S_OK;
    case 3:
      // Comes before the range check, so even a position outside reports success.
      if (remove_keeps_entries) return S_OK;
      if (!inside) return kSubscriptOutOfRange;
      entries.erase(entries.begin() + (position - 1));
      return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}

}  // namespace e2e

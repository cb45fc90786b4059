/*
 * Prepares a client's IDispatch call: arrays and references are checked, the type description
 * tells whether a member takes only in/out VARIANTs, and for such a member by-value arguments are
 * swapped for private copies. InOutMembers::Has yields the answer that PrivateArguments takes as
 * `in_out`. Check status() before using get(), because a failed copy leaves the client's own array
 * in place.
 */
#include "automation/dispatch_arguments.h"

#include <algorithm>

#include "automation/variant_value.h"

namespace pallwick::automation {

// `argumentError` is a position in rgvarg, which holds arguments last first: for f(a, b, c) a bad
// `a` is reported as 2.
HRESULT CheckArguments(const DISPPARAMS& params, UINT* argumentError) {
  if ((params.cArgs > 0 && !params.rgvarg) || (params.cNamedArgs > 0 && !params.rgdispidNamedArgs) ||
      params.cNamedArgs > params.cArgs)
    return E_INVALIDARG;
  for (UINT i = 0; i < params.cArgs; ++i) {
    if (HRESULT hr = CheckVariant(params.rgvarg[i]); FAILED(hr)) {
      if (argumentError) *argumentError = i;
      return hr;
    }
  }
  return S_OK;
}

HRESULT CheckNames(LPOLESTR* names, UINT count, const DISPID* ids) {
  if (!names || count == 0 || !ids) return E_INVALIDARG;
  return std::all_of(names, names + count, [](LPOLESTR name) { return name != nullptr; }) ? S_OK : E_INVALIDARG;
}

namespace {
bool IsInOutVariant(const ELEMDESC& parameter) {
  const USHORT flags = parameter.paramdesc.wParamFlags;
  return (flags & PARAMFLAG_FIN) && (flags & PARAMFLAG_FOUT) && parameter.tdesc.vt == VT_PTR &&
         parameter.tdesc.lptdesc && parameter.tdesc.lptdesc->vt == VT_VARIANT;
}
}  // namespace

bool InOutMembers::Has(ITypeInfo* info, DISPID id) {
  if (!read_) {
    // Set before the reading, so a failed GetTypeAttr is not retried: the list stays empty and
    // later queries answer false.
    read_ = true;
    TYPEATTR* attributes = nullptr;
    if (FAILED(info->GetTypeAttr(&attributes))) return false;
    const WORD functions = attributes->cFuncs;
    info->ReleaseTypeAttr(attributes);
    for (UINT i = 0; i < functions; ++i) {
      FUNCDESC* function = nullptr;
      if (FAILED(info->GetFuncDesc(i, &function))) continue;
      bool all = function->cParams > 0;
      for (SHORT p = 0; p < function->cParams; ++p) {
        const ELEMDESC& parameter = function->lprgelemdescParam[p];
        if (!(parameter.paramdesc.wParamFlags & PARAMFLAG_FRETVAL) && !IsInOutVariant(parameter)) all = false;
      }
      if (all) ids_.push_back(function->memid);
      info->ReleaseFuncDesc(function);
    }
  }
  return std::find(ids_.begin(), ids_.end(), id) != ids_.end();
}

PrivateArguments::PrivateArguments(DISPPARAMS& params, bool in_out) : params_(params) {
  if (!in_out || params.cArgs == 0) return;
  references_.assign(params.rgvarg, params.rgvarg + params.cArgs);
  copies_.resize(params.cArgs);
  for (UINT i = 0; i < params.cArgs; ++i) {
    VariantInit(&copies_[i]);
    if (V_VT(&references_[i]) & VT_BYREF) continue;
    status_ = VariantCopy(&copies_[i], &params.rgvarg[i]);
    // Copies not reached yet were zeroed by resize, which is VT_EMPTY, so the destructor can clear
    // them all.
    if (FAILED(status_)) return;
    V_VT(&references_[i]) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&references_[i]) = &copies_[i];
  }
  params_.rgvarg = references_.data();
}

PrivateArguments::~PrivateArguments() {
  // Only the copies own their contents; references_ is a bitwise duplicate, and clearing it would
  // free the client's values.
  for (VARIANT& copy : copies_) VariantClear(&copy);
}

}  // namespace pallwick::automation

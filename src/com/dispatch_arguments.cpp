/*
 * Screens the arguments of a late-bound call and decides, from the type description, which must be
 * swapped for private values. CheckArguments has to pass first, since PrivateArguments reads the
 * array without checking it. MemberShapes::For picks the shielding, and PrivateArguments applies
 * it to its own copy of the array, which is valid only while that object lives.
 */
#include "com/dispatch_arguments.h"

#include <algorithm>

#include "com/variant_value.h"

namespace pallwick::com {

HRESULT CheckArguments(const DISPPARAMS& params, UINT* argumentError) {
  if ((params.cArgs > 0 && !params.rgvarg) || (params.cNamedArgs > 0 && !params.rgdispidNamedArgs) ||
      params.cNamedArgs > params.cArgs)
    return E_INVALIDARG;
  for (UINT i = 0; i < params.cArgs; ++i) {
    if (HRESULT hr = CheckVariant(params.rgvarg[i]); FAILED(hr)) {
      // An index into rgvarg, which holds the arguments last to first, so 0 is the last one.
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
bool IsVariantPointer(const TYPEDESC& type) {
  return type.vt == VT_PTR && type.lptdesc && type.lptdesc->vt == VT_VARIANT;
}

bool IsInOutVariant(const ELEMDESC& parameter) {
  const USHORT flags = parameter.paramdesc.wParamFlags;
  return (flags & PARAMFLAG_FIN) && (flags & PARAMFLAG_FOUT) && IsVariantPointer(parameter.tdesc);
}

bool Holds(const std::vector<DISPID>& ids, DISPID id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

bool IsObject(const VARIANT& argument) {
  return V_VT(&argument) == VT_DISPATCH || V_VT(&argument) == (VT_BYREF | VT_DISPATCH);
}
}  // namespace

void MemberShapes::Read(ITypeInfo* info) {
  // Set before the reading, so a description that fails is not tried again and For answers kNone
  // from then on.
  read_ = true;
  TYPEATTR* attributes = nullptr;
  if (FAILED(info->GetTypeAttr(&attributes))) return;
  const WORD functions = attributes->cFuncs;
  info->ReleaseTypeAttr(attributes);
  for (UINT i = 0; i < functions; ++i) {
    FUNCDESC* function = nullptr;
    if (FAILED(info->GetFuncDesc(i, &function))) continue;
    // Stays true only for a member with parameters, each an in/out VARIANT; a return value does
    // not count against it.
    bool in_out = function->cParams > 0;
    for (SHORT p = 0; p < function->cParams; ++p) {
      const ELEMDESC& parameter = function->lprgelemdescParam[p];
      if (!(parameter.paramdesc.wParamFlags & PARAMFLAG_FRETVAL) && !IsInOutVariant(parameter)) in_out = false;
    }
    if (in_out) in_out_.push_back(function->memid);
    if (function->invkind == INVOKE_PROPERTYPUT && function->cParams == 1) {
      const TYPEDESC& value = function->lprgelemdescParam[0].tdesc;
      if (value.vt != VT_VARIANT && !IsVariantPointer(value)) typed_puts_.push_back(function->memid);
    }
    info->ReleaseFuncDesc(function);
  }
}

Shielding MemberShapes::For(ITypeInfo* info, DISPID id, WORD flags) {
  if (!read_) Read(info);
  if ((flags & DISPATCH_METHOD) && Holds(in_out_, id)) return Shielding::kInOutCopies;
  if ((flags & DISPATCH_PROPERTYPUT) && Holds(typed_puts_, id)) return Shielding::kObjectValues;
  return Shielding::kNone;
}

PrivateArguments::PrivateArguments(DISPPARAMS& params, Shielding shielding) : params_(params) {
  if (shielding == Shielding::kNone || params.cArgs == 0) return;
  // Bitwise copies whose contents stay the client's, so they are never cleared; only copies_ owns
  // what it holds.
  arguments_.assign(params.rgvarg, params.rgvarg + params.cArgs);
  copies_.resize(params.cArgs);
  params_.rgvarg = arguments_.data();
  for (UINT i = 0; i < params.cArgs; ++i) {
    VARIANT& argument = arguments_[i];
    VariantInit(&copies_[i]);
    if (shielding == Shielding::kInOutCopies && !(V_VT(&argument) & VT_BYREF)) {
      status_ = VariantCopy(&copies_[i], &argument);
      V_VT(&argument) = VT_BYREF | VT_VARIANT;
      V_VARIANTREF(&argument) = &copies_[i];
    } else if (shielding == Shielding::kObjectValues && IsObject(argument)) {
      status_ = ValueOfObject(argument, copies_[i]);
      // Shares the value that copies_ owns, so just one of the two may be cleared.
      argument = copies_[i];
    }
    if (FAILED(status_)) return;
  }
}

PrivateArguments::~PrivateArguments() {
  // After an early failure the elements not reached are still empty from resize, and clearing them
  // does nothing.
  for (VARIANT& copy : copies_) VariantClear(&copy);
}

}  // namespace pallwick::com

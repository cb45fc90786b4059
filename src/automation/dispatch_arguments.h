#pragma once
// A client's IDispatch arguments, checked and shielded before the type library's dispatcher sees them.

#include <windows.h>
#include <oaidl.h>

#include <vector>

namespace pallwick::automation {

// E_INVALIDARG for an argument or name array missing where its count says there is one;
// DISP_E_BADVARTYPE, with `argumentError` set to its index, for an argument that is a reference with
// a NULL pointer. The dispatcher and the platform's conversions would read through either.
HRESULT CheckArguments(const DISPPARAMS& params, UINT* argumentError);

// E_INVALIDARG for a name look-up without names, with a NULL name or without room for the answers.
HRESULT CheckNames(LPOLESTR* names, UINT count, const DISPID* ids);

// The members of one interface whose parameters are all in/out VARIANTs, read from its type
// description on first use.
class InOutMembers {
 public:
  bool Has(ITypeInfo* info, DISPID id);

 private:
  bool read_ = false;
  std::vector<DISPID> ids_;
};

// The arguments of one call. For a member whose parameters are all in/out VARIANTs, every by-value
// argument is handed on as a reference to a private copy: the member may rewrite its in/out
// parameters, and the rewrite of a by-value one must reach neither the client's DISPPARAMS nor the
// dispatcher, which would try to convert it back to the client's type. By-reference arguments are
// the client's own variables and stay as they are.
class PrivateArguments {
 public:
  PrivateArguments(DISPPARAMS& params, bool in_out);
  ~PrivateArguments();
  PrivateArguments(const PrivateArguments&) = delete;
  PrivateArguments& operator=(const PrivateArguments&) = delete;
  HRESULT status() const { return status_; }
  DISPPARAMS* get() { return &params_; }

 private:
  DISPPARAMS params_;
  std::vector<VARIANT> references_;
  std::vector<VARIANT> copies_;
  HRESULT status_ = S_OK;
};

}  // namespace pallwick::automation

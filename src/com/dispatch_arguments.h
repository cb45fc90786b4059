#pragma once
// A client's IDispatch arguments, checked and shielded before the type library's dispatcher sees them.

#include <windows.h>
#include <oaidl.h>

#include <vector>

namespace pallwick::com {

// E_INVALIDARG for an argument or name array missing where its count says there is one;
// DISP_E_BADVARTYPE, with `argumentError` set to its index, for an argument that is a reference with
// a NULL pointer. The dispatcher and the platform's conversions would read through either.
HRESULT CheckArguments(const DISPPARAMS& params, UINT* argumentError);

// E_INVALIDARG for a name look-up without names, with a NULL name or without room for the answers.
HRESULT CheckNames(LPOLESTR* names, UINT count, const DISPID* ids);

// What the arguments of a call need before the dispatcher sees them.
enum class Shielding {
  kNone,
  // A member whose parameters are all in/out VARIANTs may rewrite them; the rewrite of a by-value one
  // must reach neither the client's DISPPARAMS nor the dispatcher, which would try to convert it back
  // to the client's type. Each by-value argument goes as a reference to a private copy.
  kInOutCopies,
  // A property whose value has a type of its own: the dispatcher would convert an object to it by
  // following default values without end. Each object goes as its default value, taken here.
  kObjectValues,
};

// The shielding each member of one interface needs, read from its type description on first use.
class MemberShapes {
 public:
  Shielding For(ITypeInfo* info, DISPID id, WORD flags);

 private:
  void Read(ITypeInfo* info);
  bool read_ = false;
  std::vector<DISPID> in_out_;
  std::vector<DISPID> typed_puts_;
};

// The arguments of one call, shielded as asked; by-reference arguments are the client's own
// variables and stay as they are.
class PrivateArguments {
 public:
  PrivateArguments(DISPPARAMS& params, Shielding shielding);
  ~PrivateArguments();
  PrivateArguments(const PrivateArguments&) = delete;
  PrivateArguments& operator=(const PrivateArguments&) = delete;
  HRESULT status() const { return status_; }
  DISPPARAMS* get() { return &params_; }

 private:
  DISPPARAMS params_;
  std::vector<VARIANT> arguments_;
  std::vector<VARIANT> copies_;
  HRESULT status_ = S_OK;
};

}  // namespace pallwick::com
